#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

struct Contact;
class Collider;
namespace internal {
class Access;
class Lifecycle;
}  // namespace internal

// A component with an enabled flag and the lifecycle callbacks. The world calls them:
// OnCreate once, when the object is first active; OnEnable / OnDisable whenever the behaviour
// becomes active and enabled (enabled, and its object active in the hierarchy) or stops being so;
// OnStart once, in the start pass of the frame after it first became active and enabled; OnUpdate
// and OnLateUpdate every frame while it is; OnDestroy once, when it is destroyed, if OnCreate ran.
//
// Aligned to a cache line, so that the frame loop's visit reads two lines of a behaviour (its table
// of callbacks, then its flags and its first fields) rather than three where it straddles them.
class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, created, and on an object that is active in the hierarchy: OnEnable ran and OnDisable
  // has not run since.
  bool isActiveAndEnabled() const { return activeAndEnabled_; }

  // Starts a routine owned by this behaviour: it runs at once up to its first wait. Refused, with an
  // error line, while the object is inactive. The routine ends when the object is deactivated or
  // the behaviour destroyed; disabling the behaviour alone does not stop it.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls `call` after `gameSeconds` of game time, unless this behaviour is destroyed first.
  void Invoke(std::function<void()> call, float gameSeconds);
  void CancelInvokes();

  static void Describe(TypeBuilder<Behaviour>& t);

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnTriggerBegin(Collider&) {}

 private:
  friend class World;
  friend class internal::Access;
  friend class internal::Lifecycle;

  // The per-frame callbacks. Their defaults tell the world that they were not overridden, so that
  // the frame loop stops calling them; private, so that no override calls them and is dropped.
  virtual void OnUpdate();
  virtual void OnLateUpdate();

  bool enabled_ = true;
  bool created_ = false;                             // OnCreate ran
  bool activeAndEnabled_ = false;                    // OnEnable ran with no OnDisable since
  bool started_ = false;                             // OnStart ran
  bool destroying_ = false;                          // on its way out: never active again
  bool awaitingStart_ = false;                       // listed in the world's start queue
  size_t startSlot_ = 0;                             // place in the start queue while awaiting the start
  size_t updateSlot_ = static_cast<size_t>(-1);      // place in the world's update list
  size_t lateUpdateSlot_ = static_cast<size_t>(-1);  // place in the world's late-update list
};

}  // namespace engine
