#include "engine/scene/World.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
namespace {

World* currentWorld = nullptr;

constexpr int kMaxFixedStepsPerFrame = 20;

Object* TargetOf(const std::weak_ptr<detail::Anchor>& handle) {
  const auto anchor = handle.lock();
  return anchor ? anchor->object : nullptr;
}

// Pre-order walk of a subtree: the object, then its children in order.
template <class Visit>
void VisitTree(SceneObject& object, Visit&& visit) {
  visit(object);
  for (size_t i = 0; i < object.childCount(); ++i)
    VisitTree(object.child(i), visit);
}

}  // namespace

World::World() : World(Options{}) {}

World::World(Options options)
    : options_(options),
      random_(options.seed),
      routines_(time_),
      persistent_(new Scene(*this, 1, "DontDestroyOnLoad", -1, true, true)),
      templates_(new Scene(*this, 2, "Templates", -1, false, false)),
      previousCurrent_(currentWorld) {
  currentWorld = this;
}

World::~World() {
  while (!scenes_.empty())
    UnloadScene(*scenes_.back());
  TearDownScene(*persistent_);
  TearDownScene(*templates_);
  routines_.StopEverything();
  delayedCalls_.Clear();
  graveyard_.clear();
  subsystems_.clear();
  for (const std::string& handler : StaticEvents::StillSubscribed()) {
    Log::Error("a static event still has a handler of " + handler + " after the world was torn down");
  }
  currentWorld = previousCurrent_;
}

World& World::Current() {
  if (currentWorld == nullptr) {
    Log::Error("no world is running");
    std::abort();
  }
  return *currentWorld;
}

World* World::CurrentOrNull() {
  return currentWorld;
}

// --- Scenes

Scene& World::activeScene() {
  if (activeScene_ == nullptr) activeScene_ = &CreateScene("Untitled");
  return *activeScene_;
}

void World::SetActiveScene(Scene& scene) {
  if (scene.live() && !scene.persistent()) activeScene_ = &scene;
}

Scene& World::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(
      std::unique_ptr<Scene>(new Scene(*this, nextSceneId_++, std::move(name), buildIndex, true, false)));
  Scene& created = *scenes_.back();
  if (activeScene_ == nullptr) activeScene_ = &created;
  return created;
}

void World::UnloadScene(Scene& scene) {
  TearDownScene(scene);
  auto it =
      std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& owned) { return owned.get() == &scene; });
  if (it == scenes_.end()) return;
  // Destroyed objects may still be in the graveyard; none of them reads its scene again.
  std::unique_ptr<Scene> unloaded = std::move(*it);
  scenes_.erase(it);
  if (activeScene_ == unloaded.get()) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void World::TearDownScene(Scene& scene) {
  std::vector<std::weak_ptr<detail::Anchor>> roots;
  for (const auto& root : scene.roots_)
    roots.push_back(root->anchor());
  for (const auto& root : roots) {
    if (auto* object = dynamic_cast<SceneObject*>(TargetOf(root))) DestroyNow(*object);
  }
}

void World::MakePersistent(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_ != nullptr)
    root = root->parent_;
  if (root->scene_ == persistent_.get() || !root->scene_->live() || root->destroying_) return;
  std::unique_ptr<SceneObject> owned = TakeFromOwner(*root);
  AdoptRoot(*persistent_, std::move(owned));
}

// --- Objects

SceneObject& World::CreateObjectIn(Scene& scene, std::string name) {
  std::unique_ptr<SceneObject> object(new SceneObject(*this, scene, std::move(name)));
  SceneObject& created = *object;
  scene.roots_.push_back(std::move(object));
  Awaken(created);
  return created;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  if (parent == nullptr) return CreateObjectIn(activeScene(), std::move(name));
  std::unique_ptr<SceneObject> object(new SceneObject(*this, *parent->scene_, std::move(name)));
  SceneObject& created = *object;
  created.parent_ = parent;
  parent->children_.push_back(std::move(object));
  Awaken(created);
  return created;
}

SceneObject& World::Adopt(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent) {
  SceneObject& adopted = *object;
  if (parent != nullptr) {
    adopted.parent_ = parent;
    parent->children_.push_back(std::move(object));
    SetSceneOfTree(adopted, *parent->scene_);
  } else {
    AdoptRoot(scene, std::move(object));
  }
  return adopted;
}

std::unique_ptr<SceneObject> World::TakeFromOwner(SceneObject& object) {
  auto& siblings = object.parent_ != nullptr ? object.parent_->children_ : object.scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& owned) { return owned.get() == &object; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  siblings.erase(it);
  return owned;
}

void World::AdoptRoot(Scene& scene, std::unique_ptr<SceneObject> object) {
  SceneObject& adopted = *object;
  adopted.parent_ = nullptr;
  scene.roots_.push_back(std::move(object));
  SetSceneOfTree(adopted, scene);
}

void World::SetSceneOfTree(SceneObject& object, Scene& scene) {
  VisitTree(object, [&](SceneObject& each) { each.scene_ = &scene; });
}

void World::Register(Component& component) {
  if (component.serial_ != 0 || !component.sceneObject().scene().live()) return;
  component.serial_ = nextSerial_++;
  registry_.Add(component);
  if (auto* behaviour = component.AsBehaviour()) {
    behaviour->updateSlot_ = updateList_.size();
    updateList_.push_back(behaviour);
  }
}

void World::Unregister(Component& component) {
  if (component.serial_ == 0) return;
  registry_.Remove(component);
  if (auto* behaviour = component.AsBehaviour()) {
    if (behaviour->updateSlot_ < updateList_.size() && updateList_[behaviour->updateSlot_] == behaviour) {
      updateList_[behaviour->updateSlot_] = nullptr;
      ++updateHoles_;
    }
    if (behaviour->awaitingStart_) {
      std::replace(startQueue_.begin(), startQueue_.end(), behaviour, static_cast<Behaviour*>(nullptr));
      behaviour->awaitingStart_ = false;
    }
  }
  component.serial_ = 0;
}

void World::Awaken(const std::vector<SceneObject*>& roots) {
  // Flags and listing first, for every subtree, so that each callback below sees the final state
  // and can find any component of the new hierarchies. Raw pointers are safe here: nothing destroyed
  // is freed before the end of the frame.
  std::vector<Behaviour*> behaviours;
  behaviours.reserve(32);
  for (SceneObject* root : roots) {
    const bool parentActive = root->parent_ == nullptr || root->parent_->activeInHierarchy_;
    root->activeInHierarchy_ = root->activeSelf_ && parentActive;
    VisitTree(*root, [&](SceneObject& object) {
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

void World::RefreshActivation(SceneObject& root) {
  Awaken(root);
}

void World::RefreshBehaviour(Behaviour& behaviour) {
  SceneObject& object = behaviour.sceneObject();
  auto active = [&] {
    return object.activeInHierarchy_ && object.scene_->live() && !object.destroying_ &&
           !behaviour.destroying_;
  };
  if (active() && !behaviour.created_) {
    behaviour.created_ = true;
    behaviour.RunOnCreate();
  }
  const bool shouldBeLive = active() && behaviour.enabled_ && behaviour.created_;
  if (shouldBeLive && !behaviour.live_) {
    behaviour.live_ = true;
    if (!behaviour.started_ && !behaviour.awaitingStart_) {
      behaviour.awaitingStart_ = true;
      startQueue_.push_back(&behaviour);
    }
    behaviour.RunOnEnable();
  } else if (!shouldBeLive && behaviour.live_) {
    behaviour.live_ = false;
    behaviour.RunOnDisable();
  }
  if (!object.activeInHierarchy_) routines_.StopAll(behaviour);
}

void World::Destroy(SceneObject& object, float delay) {
  RequestDestroy(object, delay);
}

void World::Destroy(Component& component, float delay) {
  RequestDestroy(component, delay);
}

void World::RequestDestroy(const Object& target, float delay) {
  if (delay > 0.0f) {
    delayedDestroys_.push_back({target.anchor(), time_.time() + delay});
  } else {
    endOfFrameDestroys_.push_back(target.anchor());
  }
}

void World::DestroyImmediate(SceneObject& object) {
  DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
  DestroyNow(component);
}

void World::DestroyNow(SceneObject& root) {
  if (root.destroying_) return;
  std::vector<SceneObject*> objects;   // pre-order
  std::vector<Behaviour*> behaviours;  // grouped by object, in the same order
  std::vector<size_t> firstBehaviourOf;
  objects.reserve(32);
  behaviours.reserve(32);
  firstBehaviourOf.reserve(33);
  VisitTree(root, [&](SceneObject& object) {
    object.destroying_ = true;
    objects.push_back(&object);
    firstBehaviourOf.push_back(behaviours.size());
    for (size_t i = 0; i < object.componentCount(); ++i) {
      if (auto* behaviour = object.component(i).AsBehaviour()) {
        behaviour->destroying_ = true;
        behaviours.push_back(behaviour);
      }
    }
  });
  // Nothing destroyed is freed before the end of the frame, so these pointers stay valid throughout.
  for (Behaviour* behaviour : behaviours) {
    if (behaviour->live_) {
      behaviour->live_ = false;
      behaviour->RunOnDisable();
    }
  }
  for (Behaviour* behaviour : behaviours) {
    routines_.StopAll(*behaviour);
    delayedCalls_.Cancel(*behaviour);
  }
  // Reversed pre-order puts every child before its parent; components keep their order.
  firstBehaviourOf.push_back(behaviours.size());
  for (size_t object = objects.size(); object-- > 0;) {
    for (size_t i = firstBehaviourOf[object]; i < firstBehaviourOf[object + 1]; ++i) {
      if (behaviours[i]->created_) behaviours[i]->RunOnDestroy();
    }
  }
  UnregisterTree(root);
  if (std::unique_ptr<SceneObject> owned = TakeFromOwner(root)) graveyard_.push_back(std::move(owned));
}

void World::UnregisterTree(SceneObject& root) {
  VisitTree(root, [&](SceneObject& object) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
      Component& component = object.component(i);
      Unregister(component);
      component.Detach();
    }
    object.Detach();
  });
}

void World::DestroyNow(Component& component) {
  SceneObject& object = component.sceneObject();
  if (&component == &object.transform()) {
    Log::Error("the transform of " + object.name() + " cannot be destroyed; destroy the object instead");
    return;
  }
  if (object.destroying_ || !component.alive()) return;
  if (auto* behaviour = component.AsBehaviour()) {
    if (behaviour->destroying_) return;
    behaviour->destroying_ = true;
    if (behaviour->live_) {
      behaviour->live_ = false;
      behaviour->RunOnDisable();
    }
    routines_.StopAll(*behaviour);
    delayedCalls_.Cancel(*behaviour);
    if (behaviour->created_) behaviour->RunOnDestroy();
  }
  Unregister(component);
  component.Detach();
  auto& components = object.components_;
  auto it = std::find_if(components.begin(), components.end(),
                         [&](const auto& owned) { return owned.get() == &component; });
  if (it == components.end()) return;
  graveyard_.push_back(std::move(*it));
  components.erase(it);
}

// --- Frame loop

void World::Tick(float realSeconds) {
  time_.BeginFrame(realSeconds);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->BeginFrame(*this);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->UpdateInput(*this);
  RunStartPass();
  RunPhysics();
  RunUpdates(false);
  routines_.ResumeDue();
  delayedCalls_.RunDue(time_.time());
  RunDueDestroys();
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->Animate(*this, time_.deltaTime());
  RunUpdates(true);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->Render(*this);
  routines_.ResumeEndOfFrame();
  RunEndOfFrameDestroys();
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->EndFrame(*this);
  RunEndOfFrameDestroys();
  graveyard_.clear();
  CompactUpdateList();
}

void World::RunFor(float seconds, float frameSeconds) {
  if (frameSeconds <= 0.0f) return;
  const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-4f));
  RunFrames(frames, frameSeconds);
}

void World::RunFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i)
    Tick(frameSeconds);
}

void World::RunStartPass() {
  std::vector<Behaviour*> waiting;
  waiting.swap(startQueue_);
  // Pointers stay valid through the pass: nothing destroyed is freed before the end of the frame.
  for (Behaviour* behaviour : waiting) {
    if (behaviour == nullptr) continue;
    behaviour->awaitingStart_ = false;
    if (behaviour->started_ || !behaviour->live_) continue;
    behaviour->started_ = true;
    behaviour->RunOnStart();
  }
}

void World::RunPhysics() {
  if (time_.timeScale() <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime();
  const double step = Time::kFixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ + Time::kTolerance >= step) {
    fixedAccumulator_ -= step;
    for (size_t i = 0; i < subsystems_.size(); ++i)
      subsystems_[i]->FixedStep(*this, Time::kFixedDeltaTime);
    if (++steps == kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0.0;
      break;
    }
  }
}

void World::RunUpdates(bool late) {
  // Behaviours added during the pass wait for their start.
  const size_t count = updateList_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = updateList_[i];
    if (behaviour == nullptr || !behaviour->started_ || !behaviour->live_) continue;
    if (late) {
      behaviour->RunOnLateUpdate();
    } else {
      behaviour->RunOnUpdate();
    }
  }
}

void World::RunDueDestroys() {
  const double now = time_.time();
  std::vector<std::weak_ptr<detail::Anchor>> due;
  std::erase_if(delayedDestroys_, [&](const PendingDestroy& pending) {
    if (now + Time::kTolerance < pending.due) return false;
    due.push_back(pending.target);
    return true;
  });
  for (const auto& handle : due)
    DestroyTargetNow(handle);
}

void World::RunEndOfFrameDestroys() {
  // A destroy may ask for more (from OnDisable or OnDestroy); they go in the same step.
  while (!endOfFrameDestroys_.empty()) {
    std::vector<std::weak_ptr<detail::Anchor>> requested;
    requested.swap(endOfFrameDestroys_);
    for (const auto& handle : requested)
      DestroyTargetNow(handle);
  }
}

void World::DestroyTargetNow(const std::weak_ptr<detail::Anchor>& handle) {
  Object* target = TargetOf(handle);
  if (auto* object = dynamic_cast<SceneObject*>(target)) {
    DestroyNow(*object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    DestroyNow(*component);
  }
}

void World::CompactUpdateList() {
  if (updateHoles_ == 0) return;
  std::erase(updateList_, nullptr);
  for (size_t i = 0; i < updateList_.size(); ++i)
    updateList_[i]->updateSlot_ = i;
  updateHoles_ = 0;
}

// --- Shorthands

void Destroy(SceneObject& object, float delay) {
  object.world().Destroy(object, delay);
}
void Destroy(Component& component, float delay) {
  component.sceneObject().world().Destroy(component, delay);
}
void DestroyImmediate(SceneObject& object) {
  object.world().DestroyImmediate(object);
}
void DestroyImmediate(Component& component) {
  component.sceneObject().world().DestroyImmediate(component);
}

}  // namespace engine
