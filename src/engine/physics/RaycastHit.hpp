#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Collider;
class SceneObject;

// The first collider a ray or a sweep met.
struct RaycastHit {
  // The object of the collider's rigidbody, or the collider's own object when it has none.
  Ref<SceneObject> object;
  Ref<Collider> collider;
  // Where the ray met the surface (for a sweep: where the swept shape touched it), in world space.
  glm::vec3 point{0.0f};
  // Unit normal of the surface there.
  glm::vec3 normal{0.0f};
  // Along the ray from its origin (for a sweep: how far the shape travelled).
  float distance = 0.0f;
};

}  // namespace engine
