#pragma once

#include "engine/Behaviour.hpp"

namespace app::demo {

// Counts expired drones while enabled.
class DemoScoreboard : public engine::Behaviour {
 public:
  int expired = 0;

  static void Describe(engine::TypeBuilder<DemoScoreboard>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DroneExpiredHandler();
};

}  // namespace app::demo
