/*
 * Registers the box, capsule and sphere colliders and the rigidbody; the abstract Collider is left
 * out, as no object of it can be made.
 */
#include "engine/physics/PhysicsTypes.hpp"

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scene/TypeRegistry.hpp"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Register<BoxCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<Rigidbody>();
  registry.Register<SphereCollider>();
}

}  // namespace engine
