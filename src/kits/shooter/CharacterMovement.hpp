#pragma once

#include "engine/core/Math.hpp"
#include "engine/reflect/TypeOf.hpp"

namespace shooter {

// Where a character is asked to go this frame.
struct CharacterMovement {
  // World direction on the ground; its length (at most 1) is how far the stick is pushed.
  glm::vec3 Direction{0.0f};
  // The gait: 0.5 walks, 1 runs, above 1.1 sprints.
  float Magnitude = 0.0f;
  // Seconds the movement goes on at least, even when stillness is asked for in the meantime.
  float MinDuration = 0.0f;
  // Slower than the gait says (walking while aiming down the sights).
  bool IsSlowedDown = false;

  static void Describe(engine::TypeBuilder<CharacterMovement>& t);
};

}  // namespace shooter
