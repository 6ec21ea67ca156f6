#pragma once

#include "engine/scene/Behaviour.hpp"

namespace touch {

// The on-screen controls: the scene object that will draw the sticks and buttons and report them
// by name. Showing or hiding it must never leave input behind, so the game resets through it.
class InputRig : public engine::Behaviour {
 public:
  // Every axis reads 0 at once, and a stick still held reads 0 until it moves again.
  void ResetAllAxes();
  // No stick, touch, button or key counts as pressed, and nothing went down or up this frame.
  // Every source is cleared, not only the rig's own controls: a reset means a clean start.
  void ResetState();

  static void Describe(engine::TypeBuilder<InputRig, engine::Behaviour>& t);
};

}  // namespace touch
