#pragma once

#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"

namespace demo {

// Flies forward for a while, then reports that it expired and removes itself.
class DemoDrone : public engine::Behaviour {
 public:
  static inline engine::StaticEvent<DemoDrone> OnDroneExpired;

  float speed = 3.0f;
  float lifetime = 1.5f;

  static void Describe(engine::TypeBuilder<DemoDrone, engine::Behaviour>& t);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Routine Expire();
};

}  // namespace demo
