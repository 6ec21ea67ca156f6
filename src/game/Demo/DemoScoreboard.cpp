#include "game/Demo/DemoScoreboard.hpp"

#include "engine/core/Log.hpp"
#include "game/Demo/DemoDrone.hpp"

namespace demo {

void DemoScoreboard::Describe(engine::TypeBuilder<DemoScoreboard>& t) {
  t.Base<engine::Behaviour>();
}

void DemoScoreboard::OnEnable() {
  DemoDrone::OnDroneExpired.Add(this, &DemoScoreboard::DroneExpiredHandler);
}

void DemoScoreboard::OnDisable() {
  DemoDrone::OnDroneExpired.Remove(this, &DemoScoreboard::DroneExpiredHandler);
}

void DemoScoreboard::OnDestroy() {
  engine::Log::Info("demo: " + std::to_string(expired) + " drones expired");
}

void DemoScoreboard::DroneExpiredHandler() {
  ++expired;
}

}  // namespace demo
