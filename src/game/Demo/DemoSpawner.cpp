/*
 * Runs an endless routine that places a copy of the template at this object's position, then waits
 * out the interval.
 */
#include "game/Demo/DemoSpawner.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/scene/World.hpp"

namespace demo {

void DemoSpawner::Describe(engine::TypeBuilder<DemoSpawner, engine::Behaviour>& t) {
  t.Field("drone", &DemoSpawner::drone);
  t.Field("interval", &DemoSpawner::interval);
}

void DemoSpawner::OnStart() {
  StartRoutine(SpawnLoop());
}

engine::Routine DemoSpawner::SpawnLoop() {
  for (;;) {
    if (drone) {
      // The second angle grows by 30 per copy: 0, 30, 60 and so on.
      const glm::quat heading = engine::Euler(0.0f, 30.0f * static_cast<float>(spawned), 0.0f);
      drone.Instantiate(transform().position(), heading);
      ++spawned;
    }
    co_await engine::WaitForSeconds(interval);
  }
}

}  // namespace demo
