/*
 * Adds up drone expiries as the handler is called and logs the total when the component is
 * destroyed.
 */
#include "game/Demo/DemoScoreboard.hpp"

#include "engine/core/Log.hpp"

namespace demo {

void DemoScoreboard::Describe(engine::TypeBuilder<DemoScoreboard, engine::Behaviour>&) {}

void DemoScoreboard::OnDestroy() {
  engine::Log::Info("demo: " + std::to_string(expired) + " drones expired");
}

void DemoScoreboard::DroneExpiredHandler() {
  ++expired;
}

}  // namespace demo
