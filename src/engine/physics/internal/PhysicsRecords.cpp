/*
 * Prefers the body's object over the collider's own, so hits on a body's separate parts all name
 * the same object.
 */
#include "engine/physics/internal/PhysicsRecords.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::detail {

SceneObject& ObjectOf(const ColliderRecord& record) {
  if (record.body != nullptr) {
    if (Rigidbody* body = record.body->rigidbody.Get()) return body->sceneObject();
  }
  // The collider must still be live here.
  return record.collider->sceneObject();
}

}  // namespace engine::detail
