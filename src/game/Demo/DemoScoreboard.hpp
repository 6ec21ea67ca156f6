/*
 * Each expiry event travels through the subscription member to the handler, which raises the
 * public count.
 */
#pragma once

#include "engine/scene/Subscription.hpp"
#include "game/Demo/DemoDrone.hpp"

namespace demo {

// Counts expired drones while enabled.
class DemoScoreboard : public engine::Behaviour {
 public:
  int expired = 0;

  static void Describe(engine::TypeBuilder<DemoScoreboard, engine::Behaviour>& t);

 protected:
  void OnDestroy() override;

 private:
  void DroneExpiredHandler();

  // Made together with its owner, so no start-up method has to connect the handler.
  engine::Subscription droneExpired_{*this, DemoDrone::OnDroneExpired, &DemoScoreboard::DroneExpiredHandler};
};

}  // namespace demo
