#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Contact.hpp"
#include "engine/physics/PhysicsPose.hpp"
#include "engine/physics/QueryTriggers.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/scene/Subsystem.hpp"

class btDefaultCollisionConfiguration;

namespace engine {

class Collider;
class PhysicsScene;
class Rigidbody;
class SceneObject;
class Transform;
class World;
struct ContactBegin;
namespace detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace detail

// The world's physics, on Bullet: one dynamics world per live scene that has colliders or bodies,
// stepped once per fixed step of the frame loop, and the ray and sweep queries over all of them.
// Reached through world.Get<engine::PhysicsWorld>(); colliders and rigidbodies join it themselves
// while they are live.
//
// Before each step the physics world catches up with the scene: it notices new and changed
// colliders, bodies, fields, parents and transforms by comparing them with what Bullet was last given
// (the engine core has no change notifications). Before each query it does the same for transforms
// (and at once for colliders and bodies added or removed), so code may move objects freely between
// queries; fields written through the setters take effect at once, fields written directly and
// changes of parent at the next step.
//
// Contacts: after each step, for each pair of colliders that began touching in it, OnContactBegin
// runs on every live behaviour of each side's objects (the collider's object, and its rigidbody's
// object when that is another one). Triggers do not collide; when one begins to overlap another
// collider, OnTriggerBegin runs on both sides the same way. A pair needs a rigidbody on at least one
// side: level geometry (colliders without a body) never meets level geometry, a trigger without a
// body notices only colliders that have one, and a kinematic body reports contacts with dynamic
// bodies and triggers only. A trigger that should notice level geometry goes on a kinematic body.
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
  // The first point where the segment from `from` to `to` meets level geometry (colliders without a
  // rigidbody, not triggers), or `to` when nothing is in the way. Bodies are not looked at.
  glm::vec3 ClosestStaticHit(glm::vec3 from, glm::vec3 to);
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
  size_t sceneWorldCount() const { return scenes_.size(); }

  // --- Used by the components
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Rebuild(Collider& collider);
  void Add(Rigidbody& rigidbody);
  void Remove(Rigidbody& rigidbody);
  void ApplySettings(Rigidbody& rigidbody);

 private:
  struct RayResult {
    detail::ColliderRecord* record;
    float fraction;
    glm::vec3 point;
    glm::vec3 normal;
  };
  using BodyLookup = std::unordered_map<const SceneObject*, detail::BodyRecord*>;
  // A transform whose world pose a query must look at: a body's, or a collider's that does not simply
  // ride on its body's object. Kept in one flat list so that looking for moved objects is quick.
  struct PoseWatch {
    Ref<Transform> transform;
    PhysicsPose pose;  // as last looked at
    detail::BodyRecord* body;
    detail::ColliderRecord* collider;
    bool root;  // the object had no parent when the list was built (a change of parent waits for a step)
  };

  PhysicsScene& SceneFor(uint64_t sceneId);
  void ReleaseScene(PhysicsScene& scene);

  void Resolve(detail::ColliderRecord& record, const BodyLookup& bodies);
  void Attach(detail::ColliderRecord& record);
  void Detach(detail::ColliderRecord& record);
  void SyncCollider(detail::ColliderRecord& record);
  void SyncBody(detail::BodyRecord& record);
  void PlaceBody(detail::BodyRecord& record);
  void ApplySettings(detail::BodyRecord& record);
  void UpdateMass(detail::BodyRecord& record);
  void MarkMassDirty(detail::BodyRecord& record);
  void UpdateDirtyMasses();
  // Before a query: a full Sync when colliders or bodies came or went, else a look at the poses only.
  void SyncForQuery();
  void ScanPoses();
  void BuildWatches();
  void WriteBack();
  void Deliver(const std::vector<ContactBegin>& began);

  std::optional<RayResult> CastRay(glm::vec3 from, glm::vec3 to, int mask, const SceneObject* ignore);

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;  // shared by the scenes' worlds
  std::map<uint64_t, std::unique_ptr<PhysicsScene>> scenes_;        // by scene id
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies_;
  std::vector<ContactBegin> began_;
  uint64_t nextId_ = 1;
  std::vector<PoseWatch> watches_;
  bool bodiesChanged_ = false;     // a body was added: every collider's body must be looked up again
  bool structureChanged_ = false;  // records came, went or were placed anew since the watches were built
  // The world's transform count when the poses were last compared: while it stands still nothing moved.
  uint64_t posesSeenAt_ = ~uint64_t{0};
  bool massDirty_ = false;  // some body's compound shape changed
};

}  // namespace engine
