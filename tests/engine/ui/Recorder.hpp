#pragma once

#include <any>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EventList.hpp"
#include "engine/core/Text.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/World.hpp"

namespace uitest {

// The target of the elements' event lists: notes every call it gets, in order.
class Recorder : public engine::Behaviour {
 public:
  std::vector<std::string> journal;

  void Count() { journal.push_back("Count"); }
  void Add(float amount) { journal.push_back("Add " + engine::NumberText(amount)); }
  void Rename(const std::string& name) { journal.push_back("Rename " + name); }
  void Fail() { throw std::runtime_error("the recorder jammed"); }
  // Destroys its own object at once, from inside the event list that called it.
  void Vanish() { sceneObject().world().DestroyImmediate(sceneObject()); }

  static void Describe(engine::TypeBuilder<Recorder, engine::Behaviour>& t) {
    t.Operation("Count", &Recorder::Count);
    t.Operation("Add", &Recorder::Add);
    t.Operation("Rename", &Recorder::Rename);
    t.Operation("Vanish", &Recorder::Vanish);
    t.Operation("Fail", &Recorder::Fail);
  }
};

// A call of an event list set up by code, as content would set it up.
template <class T>
engine::EventList::Call CallOf(T& target, std::string_view operation, std::any argument = {}) {
  engine::EventList::Call call;
  call.component = target;
  void* noObject = nullptr;
  call.operation = engine::TypeOf<T>().FindOperation(operation, noObject);
  call.argument = std::move(argument);
  return call;
}

template <class T>
engine::EventList::Call DynamicCallOf(T& target, std::string_view operation) {
  engine::EventList::Call call = CallOf(target, operation);
  call.dynamic = true;
  return call;
}

}  // namespace uitest
