#include "engine/scene/Behaviour.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/DelayedCalls.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine {

void Behaviour::Describe(TypeBuilder<Behaviour>& t) {
  t.Base<Component>();
  t.Field("enabled", &Behaviour::enabled_);
}

void Behaviour::OnUpdate() {
  sceneObject().world().lifecycle_->DropFromUpdates(*this);
}

void Behaviour::OnLateUpdate() {
  sceneObject().world().lifecycle_->DropFromLateUpdates(*this);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  sceneObject().world().lifecycle_->RefreshBehaviour(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!sceneObject().activeInHierarchy() || sceneObject().scene().isTemplateStore() || destroying_) {
    Log::Error("a routine of " + type().name() + " on " + sceneObject().name() +
               " was not started: the object is inactive");
    return {};
  }
  return sceneObject().world().routines().Start(*this, std::move(routine));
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
  world.delayedCalls().Add(*this, world.time().time() + gameSeconds, std::move(call));
}

void Behaviour::CancelInvokes() {
  sceneObject().world().delayedCalls().Cancel(*this);
}

}  // namespace engine
