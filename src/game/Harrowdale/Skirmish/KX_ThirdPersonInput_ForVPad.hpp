#pragma once

#include "engine/scene/Behaviour.hpp"

namespace Harrowdale::Skirmish {

// The player's touch input: reads the on-screen sticks and buttons every frame and drives the
// character's third-person controller and camera. Enabled only while the level is in play.
class KX_ThirdPersonInput_ForVPad : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<KX_ThirdPersonInput_ForVPad, engine::Behaviour>& t);
};

}  // namespace Harrowdale::Skirmish
