#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationEvent.hpp"
#include "engine/content/EventList.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"

namespace animation_test {

// Writes down the calls that event lists make on it, and offers the calls that clips must survive.
class Journal : public engine::Behaviour {
 public:
  std::vector<std::string> lines;

  void Note(const std::string& text) { lines.push_back(text); }
  void DestroyObjectNow() { engine::DestroyImmediate(sceneObject()); }
  void DestroyObjectAtEndOfFrame() { engine::Destroy(sceneObject()); }
  void DisableBehaviours() {
    for (engine::Behaviour* behaviour : sceneObject().GetComponents<engine::Behaviour>()) {
      if (behaviour != this) behaviour->SetEnabled(false);
    }
  }

  static void Describe(engine::TypeBuilder<Journal, engine::Behaviour>& t) {
    t.Operation("Note", &Journal::Note);
    t.Operation("DestroyObjectNow", &Journal::DestroyObjectNow);
    t.Operation("DestroyObjectAtEndOfFrame", &Journal::DestroyObjectAtEndOfFrame);
    t.Operation("DisableBehaviours", &Journal::DisableBehaviours);
  }
};

// A trigger object's component: counts its activations and makes its calls on each.
class CountingTrigger : public engine::Behaviour {
 public:
  engine::EventList Function;
  int enables = 0;

  static void Describe(engine::TypeBuilder<CountingTrigger, engine::Behaviour>& t) {
    t.Field("Function", &CountingTrigger::Function);
  }

 protected:
  void OnEnable() override {
    ++enables;
    Function.Invoke();
  }
};

// A list of one call of a registered operation of `target`.
inline engine::EventList CallOf(engine::Component& target, std::string_view operation,
                                std::any argument = {}) {
  void* part = nullptr;
  engine::EventList::Call call;
  call.component = engine::Ref<engine::Component>(target);
  call.operation = target.type().FindOperation(operation, part);
  call.argument = std::move(argument);
  engine::EventList list;
  list.Add(std::move(call));
  return list;
}

inline engine::AnimationEvent NoteAt(float time, Journal& journal, const char* text) {
  return {time, CallOf(journal, "Note", std::string(text))};
}

}  // namespace animation_test
