#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/Behaviour.hpp"

class btRigidBody;

namespace engine {

namespace detail {
struct BodyRecord;
}

// Makes its object a body of the physics world while live. The colliders on the object, and those on
// child objects without a rigidbody of their own, move with it as one shape; they may be there
// before the body is added. A dynamic body is moved by the simulation and writes its pose into the
// transform after each step (setting the transform teleports it); a kinematic body follows its
// transform and pushes dynamic bodies out of its way.
class Rigidbody : public Behaviour {
 public:
  // Smallest mass a dynamic body is given.
  static constexpr float kMinimumMass = 0.001f;

  float mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;

  // Each takes effect at once (a field written directly takes effect before the next step).
  void SetMass(float value);
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool gravity);

  // World-space velocity in metres per second; zero while the body is not live.
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 value);
  // Degrees per second about each world axis.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 degreesPerSecond);
  // A force in newtons applied at the centre during the next step.
  void AddForce(glm::vec3 force);
  // A change of momentum in newton seconds, applied at once.
  void AddImpulse(glm::vec3 impulse);

  static void Describe(TypeBuilder<Rigidbody, Behaviour>& t);

  void HashState(StateHash& hash) const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  // The Bullet body, or null (with an error line naming `operation`) while not live or for bad input.
  btRigidBody* BodyFor(const char* operation, glm::vec3 value) const;
  void SettingsChanged();

  detail::BodyRecord* record_ = nullptr;  // owned by the physics world while this is live
};

}  // namespace engine
