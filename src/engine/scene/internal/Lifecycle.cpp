#include "engine/scene/internal/Lifecycle.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/DelayedCalls.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Hierarchy.hpp"

namespace engine::internal {
namespace {

constexpr size_t kUnlisted = static_cast<size_t>(-1);
// An OnDestroy that makes an object which makes one in its own OnDestroy would keep an unload going
// for ever; after this many rounds the scene takes no more.
constexpr int kMaxTearDownRounds = 16;

// Far enough ahead to cover a fetch from memory while the behaviours in between run.
constexpr size_t kPrefetchAhead = 32;

// What a call reads of a behaviour: its table of callbacks and the first fields of its own class.
void Prefetch(const Behaviour* behaviour) {
  if (behaviour == nullptr) return;
  const char* bytes = reinterpret_cast<const char*>(behaviour);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + sizeof(Behaviour));
}

}  // namespace

Lifecycle::Lifecycle(World& world) : world_(world) {}

Lifecycle::~Lifecycle() = default;

// --- Coming to life

void Lifecycle::Register(Component& component) {
  if (component.serial_ != 0 || component.sceneObject().scene().isTemplateStore()) return;
  component.serial_ = world_.nextSerial_++;
  registry_.Add(component);
  if (Behaviour* behaviour = component.AsBehaviour()) {
    Join(updates_, *behaviour, &Behaviour::updateSlot_);
    Join(lateUpdates_, *behaviour, &Behaviour::lateUpdateSlot_);
  }
}

void Lifecycle::Awaken(const std::vector<SceneObject*>& roots) {
  // Flags and listing first, for every subtree, so that each callback below sees the final state
  // and can find any component of the new hierarchies.
  std::vector<Behaviour*> behaviours;
  behaviours.reserve(32);
  for (SceneObject* root : roots) {
    if (root->destroyed()) continue;
    const bool parentActive = root->parent_ == nullptr || root->parent_->activeInHierarchy_;
    root->activeInHierarchy_ = root->activeSelf_ && parentActive;
    Hierarchy::VisitTree(*root, [&](SceneObject& object) {
      if (&object != root)
        object.activeInHierarchy_ = object.activeSelf_ && object.parent_->activeInHierarchy_;
      for (size_t i = 0; i < object.componentCount(); ++i) {
        Component& component = object.component(i);
        Register(component);
        if (Behaviour* behaviour = component.AsBehaviour()) behaviours.push_back(behaviour);
      }
    });
  }
  for (Behaviour* behaviour : behaviours)
    RefreshBehaviour(*behaviour);
}

void Lifecycle::Join(Component& component) {
  SceneObject& object = component.sceneObject();
  if (object.destroyed()) {
    // The object is gone (or was refused): the component goes with it, uncalled.
    component.Detach();
    return;
  }
  Register(component);
  if (Behaviour* behaviour = component.AsBehaviour()) RefreshBehaviour(*behaviour);
}

void Lifecycle::RefreshActivation(SceneObject& root) {
  Awaken({&root});
}

void Lifecycle::RefreshBehaviour(Behaviour& behaviour) {
  SceneObject& object = behaviour.sceneObject();
  auto active = [&] {
    return object.activeInHierarchy_ && !object.scene_->isTemplateStore() && !object.destroying_ &&
           !behaviour.destroying_;
  };
  if (active() && !behaviour.created_) {
    behaviour.created_ = true;
    behaviour.RunOnCreate();
  }
  const bool shouldRun = active() && behaviour.enabled_ && behaviour.created_;
  if (shouldRun && !behaviour.activeAndEnabled_) {
    behaviour.activeAndEnabled_ = true;
    NoteDue(behaviour);
    if (!behaviour.started_ && !behaviour.awaitingStart_) {
      behaviour.awaitingStart_ = true;
      behaviour.startSlot_ = startQueue_.size();
      startQueue_.push_back(&behaviour);
    }
    behaviour.RunOnEnable();
  } else if (!shouldRun && behaviour.activeAndEnabled_) {
    behaviour.activeAndEnabled_ = false;
    NoteDue(behaviour);
    behaviour.RunOnDisable();
  }
  if (!object.activeInHierarchy_) world_.routines().StopAll(behaviour);
}

SceneObject& Lifecycle::Refuse(std::unique_ptr<SceneObject> object) {
  SceneObject& refused = *object;
  refused.parent_ = nullptr;
  MarkDestroyed(refused);
  graveyard_.push_back(std::move(object));
  return refused;
}

void Lifecycle::MarkDestroyed(SceneObject& root) {
  Hierarchy::VisitTree(root, [&](SceneObject& object) {
    object.destroying_ = true;
    for (size_t i = 0; i < object.componentCount(); ++i)
      object.component(i).Detach();
    object.Detach();
  });
}

// --- Leaving

void Lifecycle::Unregister(Component& component) {
  if (component.serial_ == 0) return;
  registry_.Remove(component);
  if (Behaviour* behaviour = component.AsBehaviour()) {
    Leave(updates_, *behaviour, &Behaviour::updateSlot_);
    Leave(lateUpdates_, *behaviour, &Behaviour::lateUpdateSlot_);
    if (behaviour->awaitingStart_) {
      startQueue_[behaviour->startSlot_] = nullptr;
      behaviour->awaitingStart_ = false;
    }
  }
  component.serial_ = 0;
}

void Lifecycle::Join(FrameList& list, Behaviour& behaviour, size_t Behaviour::*slot) {
  behaviour.*slot = list.entries.size();
  list.entries.push_back({&behaviour, false});
}

void Lifecycle::Leave(FrameList& list, Behaviour& behaviour, size_t Behaviour::*slot) {
  const size_t at = behaviour.*slot;
  if (at == kUnlisted) return;
  list.entries[at] = {nullptr, false};
  ++list.holes;
  behaviour.*slot = kUnlisted;
}

void Lifecycle::UnregisterTree(SceneObject& root) {
  Hierarchy::VisitTree(root, [&](SceneObject& object) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
      Component& component = object.component(i);
      Unregister(component);
      component.Detach();
    }
    object.Detach();
  });
}

void Lifecycle::RequestDestroy(const Object& target, float delay) {
  Ref<Object> handle(const_cast<Object&>(target));
  if (delay > 0.0f) {
    delayedDestroys_.push_back({std::move(handle), world_.time().time() + delay});
  } else {
    endOfFrameDestroys_.push_back(std::move(handle));
  }
}

void Lifecycle::Retire(SceneObject& root) {
  std::vector<SceneObject*> objects;   // pre-order
  std::vector<Behaviour*> behaviours;  // grouped by object, in the same order
  std::vector<size_t> firstBehaviourOf;
  objects.reserve(32);
  behaviours.reserve(32);
  firstBehaviourOf.reserve(33);
  Hierarchy::VisitTree(root, [&](SceneObject& object) {
    object.destroying_ = true;
    objects.push_back(&object);
    firstBehaviourOf.push_back(behaviours.size());
    for (size_t i = 0; i < object.componentCount(); ++i) {
      if (Behaviour* behaviour = object.component(i).AsBehaviour()) {
        behaviour->destroying_ = true;
        behaviours.push_back(behaviour);
      }
    }
  });
  for (Behaviour* behaviour : behaviours) {
    if (behaviour->activeAndEnabled_) {
      behaviour->activeAndEnabled_ = false;
      NoteDue(*behaviour);
      behaviour->RunOnDisable();
    }
  }
  for (Behaviour* behaviour : behaviours) {
    world_.routines().StopAll(*behaviour);
    world_.delayedCalls().Cancel(*behaviour);
  }
  // Reversed pre-order puts every child before its parent; components keep their order.
  firstBehaviourOf.push_back(behaviours.size());
  for (size_t object = objects.size(); object-- > 0;) {
    for (size_t i = firstBehaviourOf[object]; i < firstBehaviourOf[object + 1]; ++i) {
      if (behaviours[i]->created_) behaviours[i]->RunOnDestroy();
    }
  }
  UnregisterTree(root);
}

void Lifecycle::DestroyNow(SceneObject& root) {
  if (root.destroying_) return;
  Retire(root);
  if (std::unique_ptr<SceneObject> owned = Hierarchy::Take(root)) graveyard_.push_back(std::move(owned));
}

void Lifecycle::DestroyNow(Component& component) {
  SceneObject& object = component.sceneObject();
  if (&component == &object.transform()) {
    Log::Error("the transform of " + object.name() + " cannot be destroyed; destroy the object instead");
    return;
  }
  if (object.destroying_ || component.destroyed()) return;
  if (Behaviour* behaviour = component.AsBehaviour()) {
    if (behaviour->destroying_) return;
    behaviour->destroying_ = true;
    if (behaviour->activeAndEnabled_) {
      behaviour->activeAndEnabled_ = false;
      NoteDue(*behaviour);
      behaviour->RunOnDisable();
    }
    world_.routines().StopAll(*behaviour);
    world_.delayedCalls().Cancel(*behaviour);
    if (behaviour->created_) behaviour->RunOnDestroy();
  }
  Unregister(component);
  component.Detach();
  auto& components = object.components_;
  auto found = std::find_if(components.rbegin(), components.rend(),
                            [&](const auto& owned) { return owned.get() == &component; });
  if (found == components.rend()) return;
  graveyard_.push_back(std::move(*found));
  components.erase(std::next(found).base());
}

void Lifecycle::TearDown(Scene& scene) {
  for (int round = 0; scene.rootCount() > 0; ++round) {
    if (round == kMaxTearDownRounds && !scene.closed_) {
      Log::Error("objects kept arriving in " + scene.name() + " while it was torn down; it takes no more");
      scene.closed_ = true;
    }
    // Handles, not pointers: an OnDestroy may move or destroy a root that is still to come.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(scene.rootCount());
    for (size_t i = 0; i < scene.rootCount(); ++i)
      roots.emplace_back(scene.root(i));
    for (const Ref<SceneObject>& root : roots) {
      SceneObject* object = root.Get();
      if (object != nullptr && !object->destroying_ && &object->scene() == &scene &&
          object->parent() == nullptr)
        Retire(*object);
    }
    // All at once rather than one by one: taking each from the front of the list is quadratic.
    for (auto& retired : Hierarchy::TakeRoots(scene, [](SceneObject& each) { return each.destroying_; }))
      graveyard_.push_back(std::move(retired));
  }
}

// --- Frame steps

void Lifecycle::RunStartPass() {
  // Behaviours that become active and enabled during the pass wait for the next frame's.
  const size_t count = startQueue_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = startQueue_[i];
    if (behaviour == nullptr) continue;
    startQueue_[i] = nullptr;
    behaviour->awaitingStart_ = false;
    if (behaviour->started_ || !behaviour->activeAndEnabled_) continue;
    behaviour->started_ = true;
    NoteDue(*behaviour);
    behaviour->RunOnStart();
  }
  startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(count));
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    if (startQueue_[i] != nullptr) startQueue_[i]->startSlot_ = i;
  }
}

void Lifecycle::NoteDue(Behaviour& behaviour) {
  const bool due = behaviour.started_ && behaviour.activeAndEnabled_;
  if (behaviour.updateSlot_ != kUnlisted) updates_.entries[behaviour.updateSlot_].due = due;
  if (behaviour.lateUpdateSlot_ != kUnlisted) lateUpdates_.entries[behaviour.lateUpdateSlot_].due = due;
}

void Lifecycle::DropFromUpdates(Behaviour& behaviour) {
  Leave(updates_, behaviour, &Behaviour::updateSlot_);
}

void Lifecycle::DropFromLateUpdates(Behaviour& behaviour) {
  Leave(lateUpdates_, behaviour, &Behaviour::lateUpdateSlot_);
}

template <class Call>
void Lifecycle::RunFrameList(FrameList& list, Call call) {
  // Behaviours added during the pass wait for their start.
  const size_t count = list.entries.size();
  for (size_t i = 0; i < count; ++i) {
    // Behaviours lie wherever they were allocated: asking for those a few places ahead lets the
    // memory fetch them while this one runs, rather than one miss after another.
    if (i + kPrefetchAhead < count) Prefetch(list.entries[i + kPrefetchAhead].behaviour);
    // By value: a callback may add behaviours and so move the entries.
    const FrameEntry entry = list.entries[i];
    if (entry.due) call(*entry.behaviour);
  }
}

void Lifecycle::RunUpdates() {
  RunFrameList(updates_, [](Behaviour& behaviour) { behaviour.RunOnUpdate(); });
}

void Lifecycle::RunLateUpdates() {
  RunFrameList(lateUpdates_, [](Behaviour& behaviour) { behaviour.RunOnLateUpdate(); });
}

void Lifecycle::RunDueDestroys(double now) {
  std::vector<Ref<Object>> due;
  std::erase_if(delayedDestroys_, [&](const PendingDestroy& pending) {
    if (now + Time::kTolerance < pending.due) return false;
    due.push_back(pending.target);
    return true;
  });
  for (const Ref<Object>& target : due)
    DestroyTarget(target);
}

void Lifecycle::RunEndOfFrameDestroys() {
  // A destroy may ask for more (from OnDisable or OnDestroy); they go in the same step.
  while (!endOfFrameDestroys_.empty()) {
    std::vector<Ref<Object>> requested;
    requested.swap(endOfFrameDestroys_);
    for (const Ref<Object>& target : requested)
      DestroyTarget(target);
  }
}

void Lifecycle::DestroyTarget(const Ref<Object>& target) {
  Object* object = target.Get();
  if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
    DestroyNow(*sceneObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    DestroyNow(*component);
  }
}

void Lifecycle::Compact(FrameList& list, size_t Behaviour::*slot) {
  // Holes are skipped cheaply; squeezing them out once they are an eighth of the list keeps a frame
  // with one destroy from paying for the whole list.
  if (list.holes == 0 || list.holes * 8 < list.entries.size()) return;
  std::erase_if(list.entries, [](const FrameEntry& entry) { return entry.behaviour == nullptr; });
  for (size_t i = 0; i < list.entries.size(); ++i)
    list.entries[i].behaviour->*slot = i;
  list.holes = 0;
}

void Lifecycle::EndFrame() {
  graveyard_.clear();
  Compact(updates_, &Behaviour::updateSlot_);
  Compact(lateUpdates_, &Behaviour::lateUpdateSlot_);
}

}  // namespace engine::internal
