#pragma once

#include "engine/core/Math.hpp"

namespace engine {

// Bends a chain of two bones (a thigh and a shin, an upper arm and a forearm) so that its end
// reaches a target: the world rotations the two bones must be turned by. `upper`, `middle` and
// `end` are the joints' positions; the middle joint bends the way it already does, or towards
// `pole` when the chain is straight. A target out of reach is met as near as the chain stretches
// (short of fully straight, so a knee never snaps).
struct TwoBoneIK {
  glm::quat upperTurn{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat middleTurn{1.0f, 0.0f, 0.0f, 0.0f};

  static TwoBoneIK Solve(glm::vec3 upper, glm::vec3 middle, glm::vec3 end, glm::vec3 target, glm::vec3 pole);
  // The longest reach a chain of these joints is let stretch to.
  static float Reach(glm::vec3 upper, glm::vec3 middle, glm::vec3 end);
};

// The shortest rotation turning direction `from` onto direction `to` (unit vectors).
glm::quat RotationBetween(glm::vec3 from, glm::vec3 to);

}  // namespace engine
