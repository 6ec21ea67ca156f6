#pragma once

#include <cmath>

#include "engine/core/Math.hpp"

namespace engine {

class SceneObject;

// Position, rotation and scale of an object as the physics world sees it, composed from the local
// values of the object and its ancestors. Built the same way every time, so an unchanged hierarchy
// gives a bit-identical pose and a plain comparison tells whether anything moved. The rotation is
// not normalised (that is left to the hand-over to Bullet, which is rare).
struct PhysicsPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  // Beyond this distance from the origin single precision no longer resolves centimetres.
  static constexpr float kWorldLimit = 1.0e6f;

  bool operator==(const PhysicsPose&) const = default;

  // Every coordinate is a number within kWorldLimit of the origin.
  static bool InWorld(glm::vec3 point);

  // Every value is a number, and the position is within reach of single precision.
  bool IsUsable() const;

  // The pose of `object` in the world.
  static PhysicsPose OfObject(const SceneObject& object);
  // The pose of `object` in the frame of its ancestor `frame` (its position and rotation, not its scale).
  static PhysicsPose Relative(const SceneObject& object, const SceneObject& frame);
};

}  // namespace engine
