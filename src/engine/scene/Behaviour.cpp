/*
 * Connects a behaviour to the services of its world: enabling goes through the lifecycle, routines
 * through the routine scheduler, and delayed calls through a queue ordered by game time.
 * RunOnEnable and RunOnDisable walk the linked list of subscriptions before they make the guarded
 * callback.
 */
#include "engine/scene/Behaviour.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/DelayedCalls.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine {

void Behaviour::Describe(TypeBuilder<Behaviour, Component>& t) {
  t.Field("enabled", &Behaviour::enabled_);
}

void Behaviour::RunOnEnable() {
  for (Subscription* subscription = subscriptions_; subscription != nullptr;
       subscription = subscription->next_)
    subscription->Add();
  Guarded("OnEnable", [this] { OnEnable(); });
}

// Subscriptions are removed first, so an OnDisable that throws cannot leave a handler attached.
void Behaviour::RunOnDisable() {
  for (Subscription* subscription = subscriptions_; subscription != nullptr;
       subscription = subscription->next_)
    subscription->Remove();
  Guarded("OnDisable", [this] { OnDisable(); });
}

std::string Behaviour::Where(const char* callback) const {
  return std::string(callback) + " of " + type().name() + " on " + sceneObject().name();
}

void Behaviour::OnUpdate() {
  sceneObject().world().lifecycle_->DropFromUpdates(*this);
}

void Behaviour::OnLateUpdate() {
  sceneObject().world().lifecycle_->DropFromLateUpdates(*this);
}

// Setting the value it already has does nothing, so no callback repeats. The flag changes before
// the refresh, which takes only the behaviour and has to find the new value in it.
void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  sceneObject().world().lifecycle_->RefreshBehaviour(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Tests the object and not enabled_, so a disabled behaviour on an active object may still start
  // a routine. A refusal gives an empty handle, which IsRoutineRunning and StopRoutine accept.
  if (!sceneObject().activeInHierarchy() || sceneObject().scene().isTemplateStore() || destroying_) {
    Log::Error("a routine of " + type().name() + " on " + sceneObject().name() +
               " was not started: the object is inactive");
    return {};
  }
  return sceneObject().world().routines().Start(*this, std::move(routine));
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  return handle && sceneObject().world().routines().IsRunning(handle);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (handle) sceneObject().world().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  sceneObject().world().routines().StopAll(*this);
}

void Behaviour::Invoke(std::function<void()> call, float gameSeconds) {
  if (destroying_) return;
  World& world = sceneObject().world();
  // The due time is absolute: at game time 12.0 a delay of 1.5 is due at 13.5. A delay of zero is
  // queued too, not run here.
  world.delayedCalls().Add(*this, world.time().time() + gameSeconds, std::move(call));
}

void Behaviour::CancelInvokes() {
  sceneObject().world().delayedCalls().Cancel(*this);
}

}  // namespace engine
