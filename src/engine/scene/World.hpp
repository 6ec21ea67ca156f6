#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/DelayedCalls.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class Behaviour;
class Component;
class SceneObject;
class Transform;
namespace internal {
class Access;
}

// One running game: the loaded scenes, the persistent scene, the template store, time, random
// numbers, routines and the engine's subsystems. Exactly one world is current at a time; the frame
// loop calls Tick once per frame.
class World {
 public:
  struct Options {
    uint64_t seed = 0x5eed;
    // The built-in resources: scenes, templates, data assets, pictures. The program says where they
    // are; empty is the working folder.
    std::filesystem::path contentRoot;
    // The player's data folder (preference store and other files); empty keeps the preference store
    // in memory only.
    std::filesystem::path dataDir;
    // An asynchronous scene load is read on a worker thread either way; with this set the frame
    // after the request waits for the worker, so that tests and headless runs step identically every
    // time. A windowed game turns it off and lets the progress figure wait instead.
    bool deterministicLoading = true;
  };

  World();
  explicit World(Options options);
  // Tears every scene down with the full lifecycle (so subscribers unsubscribe), then reports any
  // static event that still has handlers.
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // --- Scenes
  Scene& activeScene();
  // The active scene, or null while no scene is loaded (unlike activeScene, makes none).
  const Scene* activeSceneOrNull() const { return activeScene_; }
  void SetActiveScene(Scene& scene);
  // Scenes that survive every load.
  Scene& persistentScene() { return *persistent_; }
  // Originals that Instantiate copies from; never live, never found.
  Scene& templateStore() { return *templates_; }
  Scene& CreateScene(std::string name, int buildIndex = -1);
  // Destroys every object of the scene now and forgets it.
  void UnloadScene(Scene& scene);
  size_t sceneCount() const { return scenes_.size(); }
  Scene& scene(size_t index) const { return *scenes_.at(index); }
  // Moves the object's root (and so the object) into the persistent scene.
  void MakePersistent(SceneObject& object);

  // --- Objects
  // A new active object, at the origin, in the parent's scene or else the active scene.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject& CreateObjectIn(Scene& scene, std::string name);

  // Destroys at the end of the frame, or after `delay` seconds of game time.
  void Destroy(SceneObject& object, float delay = 0.0f);
  void Destroy(Component& component, float delay = 0.0f);
  void DestroyImmediate(SceneObject& object);
  void DestroyImmediate(Component& component);

  // The first T, in creation order, on an object that is active in the hierarchy.
  template <class T>
  T* FindFirst() const;
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const;

  // --- Frame loop
  void Tick(float realSeconds);
  // Runs frames of `frameSeconds` until `seconds` of frame time have passed.
  void RunFor(float seconds, float frameSeconds = 1.0f / 60);
  void RunFrames(int frames, float frameSeconds = 1.0f / 60);

  const Options& options() const { return options_; }
  // Counts changes of any transform (pose or parent) made through the transform's setters: an
  // unchanged count means nothing moved.
  uint64_t transformVersion() const { return transformVersion_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }

  template <class S, class... A>
  S& AddSubsystem(A&&... args);
  // Puts a new S in the place of the world's S (or adds it): tests swap in subsystems made their way.
  template <class S, class... A>
  S& ReplaceSubsystem(A&&... args);
  template <class S>
  S* GetSubsystem() const;
  // The world's subsystem of type S, made on first use as S(world): the preference store, scenes,
  // resources, physics and the like are reached this way.
  template <class S>
  S& Get();

 private:
  friend class Behaviour;
  friend class HierarchyCopier;
  friend class SceneObject;
  friend class Transform;
  friend class internal::Access;

  // Brings freshly built hierarchies to life: lists all their components first, then runs
  // OnCreate / OnEnable in hierarchy order where the objects are active.
  void Awaken(const std::vector<SceneObject*>& roots);
  void Awaken(SceneObject& root) { Awaken(std::vector<SceneObject*>{&root}); }
  // Brings the behaviours of a subtree in line with its activation.
  void RefreshActivation(SceneObject& root);
  void RefreshBehaviour(Behaviour& behaviour);
  void Register(Component& component);
  // Hands a built, unplaced hierarchy to its parent (or, with none, to the scene's roots).
  SceneObject& Adopt(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent);
  void NoteTransformChange() { ++transformVersion_; }

  void RequestDestroy(const Object& target, float delay);
  void DestroyNow(SceneObject& object);
  void DestroyNow(Component& component);
  void DestroyTargetNow(const std::weak_ptr<detail::Anchor>& target);
  void Unregister(Component& component);
  void UnregisterTree(SceneObject& object);
  std::unique_ptr<SceneObject> TakeFromOwner(SceneObject& object);
  void AdoptRoot(Scene& scene, std::unique_ptr<SceneObject> object);
  void SetSceneOfTree(SceneObject& object, Scene& scene);
  void TearDownScene(Scene& scene);

  void RunStartPass();
  void RunPhysics();
  void RunUpdates(bool late);
  void RunDueDestroys();
  void RunEndOfFrameDestroys();
  void CompactUpdateList();

  Options options_;
  Time time_;
  Random random_;
  RoutineScheduler routines_;
  DelayedCalls delayedCalls_;
  ComponentRegistry registry_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  Scene* activeScene_ = nullptr;

  std::vector<Behaviour*> updateList_;  // creation order; null where destroyed
  size_t updateHoles_ = 0;
  std::vector<Behaviour*> startQueue_;  // null where destroyed meanwhile

  struct PendingDestroy {
    std::weak_ptr<detail::Anchor> target;
    double due;
  };
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<std::weak_ptr<detail::Anchor>> endOfFrameDestroys_;
  std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed at the end of the frame

  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  double fixedAccumulator_ = 0.0;
  uint64_t nextSerial_ = 1;
  uint64_t transformVersion_ = 0;
  uint64_t nextSceneId_ = 3;  // 1 and 2 are the persistent scene and the template store
  World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindFirst() const {
  return static_cast<T*>(registry_.FindFirst(TypeOf<T>()));
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> found;
  registry_.ForEach(TypeOf<T>(), [&](Component& component) {
    if (includeInactive || component.sceneObject().activeInHierarchy())
      found.push_back(static_cast<T*>(&component));
  });
  return found;
}

template <class S, class... A>
S& World::AddSubsystem(A&&... args) {
  auto subsystem = std::make_unique<S>(std::forward<A>(args)...);
  S& added = *subsystem;
  subsystems_.push_back(std::move(subsystem));
  return added;
}

template <class S, class... A>
S& World::ReplaceSubsystem(A&&... args) {
  auto subsystem = std::make_unique<S>(std::forward<A>(args)...);
  S& made = *subsystem;
  for (auto& existing : subsystems_) {
    if (dynamic_cast<S*>(existing.get()) != nullptr) {
      existing = std::move(subsystem);
      return made;
    }
  }
  subsystems_.push_back(std::move(subsystem));
  return made;
}

template <class S>
S* World::GetSubsystem() const {
  for (const auto& subsystem : subsystems_) {
    if (auto* found = dynamic_cast<S*>(subsystem.get())) return found;
  }
  return nullptr;
}

template <class S>
S& World::Get() {
  if (S* found = GetSubsystem<S>()) return *found;
  return AddSubsystem<S>(*this);
}

// Shorthands on the current world, so game code reads like the rules it implements.
void Destroy(SceneObject& object, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
template <class T>
T* FindFirst() {
  return World::Current().FindFirst<T>();
}

}  // namespace engine
