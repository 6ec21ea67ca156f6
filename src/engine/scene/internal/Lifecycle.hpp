#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scene/internal/ComponentRegistry.hpp"

namespace engine {

class Behaviour;
class Component;
class Object;
class Scene;
class SceneObject;
class World;

namespace internal {

// The lifecycle of a world's components: listing them, calling their callbacks in order, the
// start queue and the per-frame lists, and destruction with everything it waits for.
//
// Raw pointers to objects are safe within a frame: nothing destroyed is freed before the end of the
// frame (the graveyard), and every list forgets a component when it is destroyed.
class Lifecycle {
 public:
  explicit Lifecycle(World& world);
  ~Lifecycle();
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  // Brings placed hierarchies to life: lists all their components first, then runs OnCreate /
  // OnEnable in hierarchy order where the objects are active.
  void Awaken(const std::vector<SceneObject*>& roots);
  // Lists a component added to an object that is already placed, and brings it to life.
  void Join(Component& component);
  // Brings the behaviours of a subtree in line with its activation.
  void RefreshActivation(SceneObject& root);
  void RefreshBehaviour(Behaviour& behaviour);
  // An object that may not come to life (made under an object being destroyed, or in a scene that
  // no longer takes objects): it is destroyed at once, gets no callbacks, and is freed at the end
  // of the frame. Its handles read empty from the start.
  SceneObject& Refuse(std::unique_ptr<SceneObject> object);

  void RequestDestroy(const Object& target, float delay);
  void DestroyNow(SceneObject& object);
  void DestroyNow(Component& component);
  // Destroys every root of the scene. Objects that arrive meanwhile (made by an OnDestroy) get their
  // full lifecycle and are destroyed in a further round; once rounds no longer end the scene stops
  // taking objects.
  void TearDown(Scene& scene);

  // Frame steps.
  void RunStartPass();
  void RunUpdates();
  void RunLateUpdates();
  void RunDueDestroys(double now);
  void RunEndOfFrameDestroys();
  // Frees what was destroyed and squeezes the per-frame lists.
  void EndFrame();

  const ComponentRegistry& registry() const { return registry_; }

  // Called by the engine's empty per-frame defaults: the behaviour does not override that callback,
  // and the frame loop stops calling it.
  void DropFromUpdates(Behaviour& behaviour);
  void DropFromLateUpdates(Behaviour& behaviour);

 private:
  // Behaviours in creation order that override one per-frame callback; null where one left. Each
  // entry says whether its behaviour is due (started, active and enabled), so that the frame loop
  // reads a behaviour only to call it.
  struct FrameEntry {
    Behaviour* behaviour;
    bool due;
  };
  struct FrameList {
    std::vector<FrameEntry> entries;
    size_t holes = 0;
  };

  void Register(Component& component);
  void Unregister(Component& component);
  void UnregisterTree(SceneObject& root);
  // Runs OnDisable / OnDestroy for the subtree and takes it out of every list; the caller decides
  // what becomes of the objects.
  void Retire(SceneObject& root);
  void DestroyTarget(const Ref<Object>& target);
  void MarkDestroyed(SceneObject& root);

  template <class Call>
  static void RunFrameList(FrameList& list, Call call);
  static void Join(FrameList& list, Behaviour& behaviour, size_t Behaviour::*slot);
  static void Leave(FrameList& list, Behaviour& behaviour, size_t Behaviour::*slot);
  static void Compact(FrameList& list, size_t Behaviour::*slot);
  // After a change of started_ or activeAndEnabled_.
  void NoteDue(Behaviour& behaviour);

  World& world_;
  ComponentRegistry registry_;
  FrameList updates_;
  FrameList lateUpdates_;
  std::vector<Behaviour*> startQueue_;  // null where destroyed meanwhile

  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };
  std::vector<PendingDestroy> delayedDestroys_;
  std::vector<Ref<Object>> endOfFrameDestroys_;
  std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed at the end of the frame
};

}  // namespace internal
}  // namespace engine
