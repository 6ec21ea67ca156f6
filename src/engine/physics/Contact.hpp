#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Collider;
class SceneObject;

// What a behaviour learns in OnContactBegin: the other side of a pair of colliders that began
// touching in the last physics step.
struct Contact {
  // The other side: the object of its rigidbody, or the collider's own object when it has none.
  Ref<SceneObject> other;
  Ref<Collider> otherCollider;
  // This side's collider (on this object or, for a body with colliders on its children, below it).
  Ref<Collider> thisCollider;
  // A point of the contact, in world space.
  glm::vec3 point{0.0f};
  // Unit normal of the contact, pointing from the other side towards this one.
  glm::vec3 normal{0.0f};
};

}  // namespace engine
