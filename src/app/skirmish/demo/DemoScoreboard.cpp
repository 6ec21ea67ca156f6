/*
 * Counts through an event shared by all drones: enabling adds the handler and disabling removes
 * the same one, while the count is kept from one spell to the next.
 */
#include "app/skirmish/demo/DemoScoreboard.hpp"

#include "app/skirmish/demo/DemoDrone.hpp"

namespace app::demo {

void DemoScoreboard::Describe(engine::TypeBuilder<DemoScoreboard>& t) {
  t.Base<engine::Behaviour>();
}

void DemoScoreboard::OnEnable() {
  DemoDrone::OnDroneExpired.Add(this, &DemoScoreboard::DroneExpiredHandler);
}

void DemoScoreboard::OnDisable() {
  DemoDrone::OnDroneExpired.Remove(this, &DemoScoreboard::DroneExpiredHandler);
}

void DemoScoreboard::DroneExpiredHandler() {
  ++expired;
}

}  // namespace app::demo
