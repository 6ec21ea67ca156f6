#pragma once

#include "engine/scene/Behaviour.hpp"

namespace demo {

// Counts expired drones while enabled.
class DemoScoreboard : public engine::Behaviour {
 public:
  int expired = 0;

  static void Describe(engine::TypeBuilder<DemoScoreboard>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DroneExpiredHandler();
};

}  // namespace demo
