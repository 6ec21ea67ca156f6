#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/internal/PhysicsMirror.hpp"

namespace engine {

class SceneObject;

namespace detail {

struct ColliderRecord;

// The first collider a ray or a sweep met in any of the scenes' worlds.
struct QueryHit {
  ColliderRecord* record;
  float fraction;  // of the way from the start to the end
  glm::vec3 point;
  glm::vec3 normal;  // unit
};

// The ray and sweep tests over every scene's world; their input has been checked. Colliders on
// `ignore` and below it are left out, and so are those in the broadphase groups outside `mask`.
std::optional<QueryHit> CastRay(const PhysicsMirror::Scenes& scenes, glm::vec3 from, glm::vec3 to, int mask,
                                const SceneObject* ignore);
// Every collider the ray from `from` to `to` meets, nearest first, each once.
std::vector<QueryHit> CastRayAll(const PhysicsMirror::Scenes& scenes, glm::vec3 from, glm::vec3 to, int mask,
                                 const SceneObject* ignore);
// Sweeps the capsule whose end balls are centred on pointA and pointB `reach` along the unit vector
// `direction`, against solid colliders; surfaces it slides along or moves away from do not stop it.
std::optional<QueryHit> SweepCapsule(const PhysicsMirror::Scenes& scenes, glm::vec3 pointA, glm::vec3 pointB,
                                     float radius, glm::vec3 direction, float reach,
                                     const SceneObject* ignore);

}  // namespace detail
}  // namespace engine
