#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/Contact.hpp"
#include "engine/physics/QueryTriggers.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/StaticHit.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class World;
struct ContactBegin;
namespace detail {
class PhysicsMirror;
}

// The world's physics, on Bullet: one dynamics world per live scene that has colliders or bodies,
// stepped once per fixed step of the frame loop, and the ray and sweep queries over all of them.
// Reached through world.Get<engine::PhysicsWorld>(); colliders and rigidbodies join it themselves
// while they are live.
//
// Before each step the physics world catches up with the scene: it notices new and changed
// colliders, bodies, fields and parents by comparing them with what Bullet was last given, and looks
// at the poses of the transforms the world lists as changed (and of what is below them). Before each
// query it does the same for those transforms (and at once for colliders and bodies added or
// removed), so code may move objects freely between queries and a query costs only what moved since
// the last one; fields written through the setters take effect at once, fields written directly and
// changes of parent at the next step.
//
// Contacts: after each step, for each pair of colliders that began touching in it, OnContactBegin
// runs on every live behaviour of each side's objects (the collider's object, and its rigidbody's
// object when that is another one). Triggers do not collide; when one begins to overlap another
// collider, OnTriggerBegin runs on both sides the same way. A pair needs a rigidbody on at least one
// side: level geometry (colliders without a body) never meets level geometry, a trigger without a
// body notices only colliders that have one, and a kinematic body reports contacts with dynamic
// bodies and triggers only. A trigger that should notice level geometry goes on a kinematic body.
// A collider that turns from solid into a trigger or back ends what it touched: an overlap that goes
// on is reported again under the new kind, and bodies resting on it wake up.
// The callbacks run after the step has completed, from a list made before the first of them, so
// they may destroy objects or add bodies; one whose behaviour is gone or no longer live is skipped.
class PhysicsWorld : public Subsystem {
 public:
  static constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
  // Queries reach no further than this; an infinite distance means this far.
  static constexpr float kMaxQueryDistance = 100000.0f;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(World& world, float seconds) override;

  // The first collider along the ray within maxDistance, over every live scene. Triggers are left
  // out unless asked for; so is every collider on `ignore` and below it, and any collider the ray
  // starts inside.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    QueryTriggers triggers = QueryTriggers::Ignore,
                                    const SceneObject* ignore = nullptr);
  // Every collider along the ray within maxDistance, nearest first (each once, however many of its
  // faces the ray crosses), with the same rules as Raycast: for a shot that passes through some
  // things and stops at others.
  std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     QueryTriggers triggers = QueryTriggers::Ignore,
                                     const SceneObject* ignore = nullptr);
  // The first point where the segment from `from` to `to` meets level geometry (colliders without a
  // rigidbody, not triggers); when nothing is in the way the result says so and its point is `to`.
  // Bodies are not looked at.
  StaticHit ClosestStaticHit(glm::vec3 from, glm::vec3 to);
  // Sweeps the capsule whose end balls are centred on pointA and pointB along `direction` for up to
  // `distance`, and reports the first collider it runs into (triggers and colliders on and below
  // `ignore` left out). A surface the capsule only slides along or moves away from, such as the
  // ground under a walking character, does not stop it.
  std::optional<RaycastHit> CapsuleSweep(glm::vec3 pointA, glm::vec3 pointB, float radius,
                                         glm::vec3 direction, float distance,
                                         const SceneObject* ignore = nullptr);

  // Brings Bullet in line with the colliders, bodies, fields and transforms as they are now. Every
  // step does this first.
  void Sync();

  // Scenes that have a dynamics world now.
  size_t sceneWorldCount() const;

 private:
  // The components join and leave themselves, and hand over changes made through their setters.
  friend class Collider;
  friend class Rigidbody;
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Rebuild(Collider& collider);
  Rigidbody* BodyOf(const Collider& collider);
  void Add(Rigidbody& rigidbody);
  void Remove(Rigidbody& rigidbody);
  void ApplySettings(Rigidbody& rigidbody);

  void Deliver(const std::vector<ContactBegin>& began);

  std::unique_ptr<detail::PhysicsMirror> mirror_;
  std::vector<ContactBegin> began_;
};

}  // namespace engine
