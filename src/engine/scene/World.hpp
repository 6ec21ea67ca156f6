#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class Component;
class DelayedCalls;
class Random;
class RoutineScheduler;
namespace internal {
class Access;
class Lifecycle;
}  // namespace internal

// One running game: the loaded scenes, the persistent scene, the template store, time, random
// numbers, routines and the engine's subsystems. Exactly one world is current at a time; the frame
// loop calls Tick once per frame.
class World {
 public:
  struct Options {
    uint64_t seed = 0x5eed;
    // The built-in resources (scenes, templates, data assets, pictures, fonts, sounds), read through
    // the content file system: the content folder, or a pack (a zip archive of one). The program says
    // where they are; empty is the working folder.
    std::filesystem::path contentRoot;
    // For a pack: its SHA-256 as the build made it (64 hexadecimal digits), so that a damaged pack is
    // found before anything is read from it. Empty: not checked.
    std::string contentSha256;
    // A folder mounted over the content root, whose files win over the same paths there (modding,
    // tests); empty: none.
    std::filesystem::path contentOverlay;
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

  // The world the frame loop is running; aborts when there is none.
  static World& Current();
  static World* CurrentOrNull();

  // --- Scenes
  Scene& activeScene();
  // The active scene, or null while no scene is loaded (unlike activeScene, makes none).
  const Scene* activeSceneOrNull() const { return activeScene_; }
  void SetActiveScene(Scene& scene);
  // Scenes that survive every load.
  Scene& persistentScene() { return *persistent_; }
  // Originals that Instantiate copies from; they never come to life and are never found.
  Scene& templateStore() { return *templates_; }
  Scene& CreateScene(std::string name, int buildIndex = -1);
  // Destroys every object of the scene now and forgets it.
  void UnloadScene(Scene& scene);
  size_t sceneCount() const { return scenes_.size(); }
  Scene& scene(size_t index) const { return *scenes_.at(index); }
  // Moves the object's root (and so the object) into the persistent scene.
  void MakePersistent(SceneObject& object);

  // --- Objects
  // A new active object, at the origin, in the parent's scene or else the active scene. Refused,
  // with an error line, under an object that is being destroyed: the object made then is already
  // destroyed and gets no callbacks.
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
  std::vector<T*> FindAll(FindOptions options = {}) const;

  // --- Frame loop
  void Tick(float realSeconds);
  // Runs frames of `frameSeconds` until `seconds` of frame time have passed.
  void RunFor(float seconds, float frameSeconds = 1.0f / 60);
  void RunFrames(int frames, float frameSeconds = 1.0f / 60);

  const Options& options() const { return options_; }
  // Counts changes of any transform (pose or parent) made through the transform's setters: an
  // unchanged count means nothing moved.
  uint64_t transformVersion() const { return transformVersion_; }
  // Counts changes of parent (SetParent): an unchanged count means every object has the ancestors
  // it had.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // While kept, the world lists every transform whose pose or parent changed through its setters, so
  // that whoever mirrors poses (physics) pays only for what moved. Keeping is counted: each keeper
  // asks for it once and lets go once.
  void KeepChangedTransforms(bool keep);
  // The transforms changed since the last call, each once, leaving out any below another listed one
  // (its pose changed with that one's) and any destroyed since; the list starts empty again. The
  // pointers are good until the next destroy.
  std::vector<Transform*> TakeChangedTransforms();
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return *random_; }
  const Random& random() const { return *random_; }

  // Where the world's clocks stand between frames: game and unscaled time, the frame count, the time
  // scale and what the fixed physics step has still to catch up. A replay starts its level from the
  // clock its recording started from, so that every timer lands on the same frame.
  struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.0f;  // as set, whether suspended or not
    double fixedRemainder = 0.0;
    int suspensions = 0;
  };
  Clock clock() const;
  void RestoreClock(const Clock& clock);
  // A hash of what decides how play goes on in the scene, bit for bit: the random source, the clock
  // (not what suspends it: an ad over the game's end is the screen's, not the level's),
  // and every object in hierarchy order (its name, whether it is active, its components' types,
  // whether each behaviour is enabled and what each adds by HashState).
  uint64_t HashState(const Scene& scene) const;
  // Routines started and not yet ended, stopped or failed, over every behaviour.
  size_t runningRoutineCount() const;

  // --- Subsystems, one of each type, found in constant time and run in the frame's fixed order.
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
  friend class SceneObject;
  friend class Transform;
  friend class internal::Access;
  friend class internal::Lifecycle;

  // Behaviours start and stop their routines and delayed calls through their own operations.
  RoutineScheduler& routines() { return *routines_; }
  DelayedCalls& delayedCalls() { return *delayedCalls_; }

  // Under its parent or among the scene's roots; refused (destroyed at once, with an error line)
  // under an object being destroyed or in a scene that takes no more objects.
  SceneObject& Place(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent);
  void NoteTransformChange(Transform& transform);
  void ForgetTransformChange(Transform& transform);
  bool HoldsObjects() const;

  Component* FindFirstOf(const TypeInfo& type) const;
  std::vector<Component*> FindAllOf(const TypeInfo& type, FindOptions options) const;

  template <class S>
  static size_t SlotOf();
  Subsystem& PutSubsystem(size_t slot, std::unique_ptr<Subsystem> subsystem);
  template <class Step>
  void ForEachSubsystem(Step&& step);
  void RunPhysics();

  Options options_;
  // Before the scenes, so that it outlives every transform they hold.
  std::vector<Transform*> changedTransforms_;
  int changeKeepers_ = 0;
  Time time_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<DelayedCalls> delayedCalls_;
  std::unique_ptr<internal::Lifecycle> lifecycle_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::vector<std::unique_ptr<Scene>> unloadedScenes_;  // freed at the end of the frame
  Scene* activeScene_ = nullptr;
  bool closing_ = false;  // torn down: takes no more objects

  std::vector<std::unique_ptr<Subsystem>> subsystems_;  // by slot
  std::vector<Subsystem*> frameOrder_;                  // in the order of the frame
  std::vector<size_t> slotsInArrival_;                  // torn down in the order they came
  static constexpr size_t kNoStep = static_cast<size_t>(-1);
  size_t subsystemCursor_ = kNoStep;  // the subsystem whose step runs

  double fixedAccumulator_ = 0.0;
  uint64_t nextSerial_ = 1;
  uint64_t transformVersion_ = 0;
  uint64_t hierarchyVersion_ = 0;
  uint64_t nextSceneId_ = 3;  // 1 and 2 are the persistent scene and the template store
  World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindFirst() const {
  return static_cast<T*>(FindFirstOf(TypeOf<T>()));
}

template <class T>
std::vector<T*> World::FindAll(FindOptions options) const {
  std::vector<T*> found;
  for (Component* component : FindAllOf(TypeOf<T>(), options))
    found.push_back(static_cast<T*>(component));
  return found;
}

template <class S>
size_t World::SlotOf() {
  static const size_t slot = Subsystem::NextSlot();
  return slot;
}

template <class S, class... A>
S& World::ReplaceSubsystem(A&&... args) {
  static_assert(std::is_base_of_v<Subsystem, S>, "a subsystem derives from engine::Subsystem");
  return static_cast<S&>(PutSubsystem(SlotOf<S>(), std::make_unique<S>(std::forward<A>(args)...)));
}

template <class S>
S* World::GetSubsystem() const {
  const size_t slot = SlotOf<S>();
  return slot < subsystems_.size() ? static_cast<S*>(subsystems_[slot].get()) : nullptr;
}

template <class S>
S& World::Get() {
  if (S* found = GetSubsystem<S>()) return *found;
  return ReplaceSubsystem<S>(*this);
}

// Shorthands, so game code reads like the rules it implements. Those given an object act on that
// object's world; those given none act on the current world and, without one, log an error line
// and find nothing.
void Destroy(SceneObject& object, float delay = 0.0f);
void Destroy(Component& component, float delay = 0.0f);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);
namespace detail {
void ReportNoWorld(const char* operation);
}
template <class T>
T* FindFirst() {
  World* world = World::CurrentOrNull();
  if (world == nullptr) {
    detail::ReportNoWorld("FindFirst");
    return nullptr;
  }
  return world->FindFirst<T>();
}

}  // namespace engine
