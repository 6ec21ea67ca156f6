#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/CallGuarded.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {

struct Contact;
class Collider;
class Subscription;
namespace internal {
class Access;
class Lifecycle;
}  // namespace internal

// A component with an enabled flag and the lifecycle callbacks. The world calls them:
// OnCreate once, when the object is first active; OnEnable / OnDisable whenever the behaviour
// becomes active and enabled (enabled, and its object active in the hierarchy) or stops being so;
// OnStart once, in the start pass of the frame after it first became active and enabled; OnUpdate
// and OnLateUpdate every frame while it is; OnDestroy once, when it is destroyed, if OnCreate ran.
// Its Subscription members add their handlers just before OnEnable and remove them just before
// OnDisable. An exception that escapes a callback stops there as an error line naming it; the frame
// goes on.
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
  // Whether the routine is still running: false once it has ended, failed or been stopped (and for
  // an empty handle).
  bool IsRoutineRunning(RoutineHandle handle) const;
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls `call` after `gameSeconds` of game time, unless this behaviour is destroyed first.
  void Invoke(std::function<void()> call, float gameSeconds);
  void CancelInvokes();

  static void Describe(TypeBuilder<Behaviour, Component>& t);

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
  friend class Subscription;
  friend class internal::Access;
  friend class internal::Lifecycle;

  // The per-frame callbacks. Their defaults tell the world that they were not overridden, so that
  // the frame loop stops calling them; private, so that no override calls them and is dropped.
  virtual void OnUpdate();
  virtual void OnLateUpdate();

  // How the world and the engine's modules call the callbacks: guarded, and with the subscriptions
  // following the behaviour's life.
  void RunOnCreate() {
    Guarded("OnCreate", [this] { OnCreate(); });
  }
  void RunOnEnable();
  void RunOnStart() {
    Guarded("OnStart", [this] { OnStart(); });
  }
  void RunOnUpdate() {
    Guarded("OnUpdate", [this] { OnUpdate(); });
  }
  void RunOnLateUpdate() {
    Guarded("OnLateUpdate", [this] { OnLateUpdate(); });
  }
  void RunOnDisable();
  void RunOnDestroy() {
    Guarded("OnDestroy", [this] { OnDestroy(); });
  }
  void RunOnContactBegin(const Contact& contact) {
    Guarded("OnContactBegin", [&] { OnContactBegin(contact); });
  }
  void RunOnTriggerBegin(Collider& other) {
    Guarded("OnTriggerBegin", [&] { OnTriggerBegin(other); });
  }
  template <class Callback>
  void Guarded(const char* callback, Callback&& call) {
    CallGuarded(std::forward<Callback>(call), [&] { return Where(callback); });
  }
  std::string Where(const char* callback) const;

  Subscription* subscriptions_ = nullptr;  // its Subscription members, in the order they were made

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
