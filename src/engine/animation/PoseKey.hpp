#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

class Transform;

// One key of a keyed local pose: where the object is and how it is turned at a moment of a clip or
// a sequence. In content: {"time": 1.5, "position": [0, 2, 10], "rotation": [0, 90, 0]}; the
// rotation takes Euler angles in degrees or a quaternion [x, y, z, w].
struct PoseKey {
  float time = 0.0f;
  glm::vec3 position{0.0f};
  glm::quat rotation = kIdentity;

  static void Describe(TypeBuilder<PoseKey>& t);

  // The pose of keys in time order at a moment: the first key's pose before it, the last key's
  // after it, and between two keys the position moved linearly and the rotation turned along the
  // shorter arc. Two keys at the same time make a jump. Needs at least one key.
  static PoseKey Sample(std::span<const PoseKey> keys, double time);
  // Writes the sampled pose as the local position and rotation; no keys leave the transform as it is.
  static void Apply(std::span<const PoseKey> keys, double time, Transform& transform);
  // Puts keys in time order, keeping the listed order of keys at the same time. Content may list
  // keys in any order.
  static void SortByTime(std::vector<PoseKey>& keys);
};

}  // namespace engine
