/*
 * Passes a rigidbody's settings and motion calls on to the Bullet body that the physics world
 * keeps for it. Enabling joins the world and disabling leaves it, and while there is no record a
 * settings call just changes the field. Velocities, forces and impulses go straight to the Bullet
 * body through BodyFor, and without a body they are dropped.
 */
#include "engine/physics/Rigidbody.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/internal/BulletMath.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Rigidbody::Describe(TypeBuilder<Rigidbody, Behaviour>& t) {
  t.Field("mass", &Rigidbody::mass);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("useGravity", &Rigidbody::useGravity);
}

void Rigidbody::OnEnable() {
  sceneObject().world().Get<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
  if (auto* physics = sceneObject().world().GetSubsystem<PhysicsWorld>()) physics->Remove(*this);
}

void Rigidbody::SetMass(float value) {
  mass = value;
  SettingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  SettingsChanged();
}

void Rigidbody::SetUseGravity(bool gravity) {
  useGravity = gravity;
  SettingsChanged();
}

void Rigidbody::SettingsChanged() {
  if (record_ == nullptr) return;
  if (auto* physics = sceneObject().world().GetSubsystem<PhysicsWorld>()) physics->ApplySettings(*this);
}

// The value is checked first, so bad input is logged even when there is no body. A good value
// without a body gives null silently, and callers then do nothing.
btRigidBody* Rigidbody::BodyFor(const char* operation, glm::vec3 value) const {
  if (!IsFinite(value)) {
    Log::Error(std::string(operation) + " of the Rigidbody on " + sceneObject().name() + " was given " +
               VectorText(value) + ", which is not a number; it is ignored");
    return nullptr;
  }
  return record_ != nullptr ? record_->body.get() : nullptr;
}

void Rigidbody::HashState(StateHash& hash) const {
  // The flag goes in first, so a missing body and one at rest at the origin add different data.
  hash.Add(record_ != nullptr);
  if (record_ == nullptr) return;
  // The body's own pose too: between steps it runs ahead of the transform by the interpolation.
  const btTransform& pose = record_->body->getWorldTransform();
  hash.Add(bullet::ToGlm(pose.getOrigin()));
  hash.Add(bullet::ToGlm(record_->body->getLinearVelocity()));
  hash.Add(bullet::ToGlm(record_->body->getAngularVelocity()));
}

glm::vec3 Rigidbody::velocity() const {
  return record_ != nullptr ? bullet::ToGlm(record_->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(glm::vec3 value) {
  if (btRigidBody* body = BodyFor("SetVelocity", value)) {
    body->setLinearVelocity(bullet::ToBullet(value));
    // Bullet does not move a sleeping body, so without the wake-up the new velocity would have no
    // effect until something else woke it.
    body->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (record_ == nullptr) return glm::vec3(0.0f);
  return glm::degrees(bullet::ToGlm(record_->body->getAngularVelocity()));
}

void Rigidbody::SetAngularVelocity(glm::vec3 degreesPerSecond) {
  if (btRigidBody* body = BodyFor("SetAngularVelocity", degreesPerSecond)) {
    // Bullet works in radians: 180 degrees per second goes in as about 3.14.
    body->setAngularVelocity(bullet::ToBullet(glm::radians(degreesPerSecond)));
    body->activate(true);
  }
}

void Rigidbody::AddForce(glm::vec3 force) {
  if (btRigidBody* body = BodyFor("AddForce", force)) {
    // Bullet sums forces until they are cleared, so two calls before a step act together.
    body->applyCentralForce(bullet::ToBullet(force));
    body->activate(true);
  }
}

void Rigidbody::AddImpulse(glm::vec3 impulse) {
  if (btRigidBody* body = BodyFor("AddImpulse", impulse)) {
    body->applyCentralImpulse(bullet::ToBullet(impulse));
    body->activate(true);
  }
}

}  // namespace engine
