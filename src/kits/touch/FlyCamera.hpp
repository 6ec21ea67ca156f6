#pragma once

#include <string>

#include "engine/scene/Behaviour.hpp"

namespace touch {

// Looks and moves its object (a camera) with the rig's axes: the look axes turn it (only while the
// cursor is locked, as the rig reports), the movement axes carry it over the ground along where it
// looks. A view for scenes without a player controller to drive, and for looking around a level.
class FlyCamera : public engine::Behaviour {
 public:
  float moveSpeed = 6.0f;      // metres a second at a full stick
  float turnSpeed = 2.0f;      // degrees per unit of the look axes
  float lowestPitch = -80.0f;  // degrees; negative looks up
  float highestPitch = 80.0f;
  std::string moveX = "Horizontal";
  std::string moveY = "Vertical";
  std::string lookX = "Mouse X";
  std::string lookY = "Mouse Y";

  static void Describe(engine::TypeBuilder<FlyCamera, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnUpdate() override;

  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

}  // namespace touch
