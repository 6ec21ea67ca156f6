/*
 * Moves a drone forward every frame while a routine begun in OnStart waits out its lifetime.
 */
#include "game/Demo/DemoDrone.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/scene/World.hpp"

namespace demo {

void DemoDrone::Describe(engine::TypeBuilder<DemoDrone, engine::Behaviour>& t) {
  t.Field("speed", &DemoDrone::speed);
  t.Field("lifetime", &DemoDrone::lifetime);
}

void DemoDrone::OnStart() {
  StartRoutine(Expire());
}

void DemoDrone::OnUpdate() {
  // Multiplying by the frame time makes speed a distance per second, whatever the frame rate.
  transform().Translate(transform().forward() * speed * sceneObject().world().time().deltaTime());
}

engine::Routine DemoDrone::Expire() {
  co_await engine::WaitForSeconds(lifetime);
  OnDroneExpired.Publish();
  engine::Destroy(sceneObject());
}

}  // namespace demo
