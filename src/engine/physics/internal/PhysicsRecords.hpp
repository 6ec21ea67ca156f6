#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsPose.hpp"

namespace engine {

class Collider;
class PhysicsScene;
class Rigidbody;
class SceneObject;

namespace detail {

struct BodyRecord;

// No entry in the mirror's list of watched poses.
inline constexpr size_t kNoWatch = ~size_t{0};

// What a Bullet collision object stands for, kept in its user index; its user pointer is the record.
enum class MemberKind : int { None = 0, Collider = 1, Body = 2 };

// Broadphase groups. Which pairs may meet follows from the masks (see PhysicsScene): level geometry
// never meets level geometry, and a kinematic body meets only dynamic bodies and triggers.
namespace group {
inline constexpr int kStatic = 1 << 0;         // a collider without a body: level geometry
inline constexpr int kStaticTrigger = 1 << 1;  // a trigger without a body
inline constexpr int kDynamic = 1 << 2;        // a simulated body
inline constexpr int kKinematic = 1 << 3;      // a body that follows its transform
inline constexpr int kBodyTrigger = 1 << 4;    // a trigger moving with a body
inline constexpr int kSolid = kStatic | kDynamic | kKinematic;
inline constexpr int kAll = kSolid | kStaticTrigger | kBodyTrigger;
}  // namespace group

// The field values a collider's shape was built from, as they were (bad ones included); a change of
// any of them rebuilds it.
struct ShapeKey {
  std::array<float, 4> parameters{};
  glm::vec3 center{0.0f};
  bool isTrigger = false;

  // Compared bit for bit, so that a field left at NaN counts as unchanged.
  bool operator==(const ShapeKey& other) const {
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (!same(parameters[i], other.parameters[i])) return false;
    }
    return same(center.x, other.center.x) && same(center.y, other.center.y) &&
           same(center.z, other.center.z) && isTrigger == other.isTrigger;
  }
};

// The physics world's side of one live Collider.
struct ColliderRecord {
  // Names the collider in contact pairs and orders them; unique for the physics world's life. A
  // collider that turns from solid into a trigger or back gets a new one, which ends the touching
  // episodes of its old kind.
  uint64_t id = 0;
  size_t slot = 0;  // index in the mirror's list
  Ref<Collider> collider;

  bool resolved = false;                    // `body` is known, and the shape placed accordingly
  BodyRecord* body = nullptr;               // the body it moves with; null for static geometry
  std::vector<Ref<SceneObject>> ancestors;  // at resolution, to notice a change of parents

  std::unique_ptr<btCollisionShape> shape;
  // Its own collision object, unless it is a solid part of a body's compound shape.
  std::unique_ptr<btCollisionObject> object;
  PhysicsScene* scene = nullptr;     // where `object` is
  ShapeKey key;                      // what `shape` was built from
  std::optional<ShapeKey> reported;  // the field values whose errors have been logged
  // Last pose given to Bullet: in the world for its own object, relative to the body otherwise.
  PhysicsPose pose;
  bool placed = false;  // `pose` has been given to Bullet
  bool badPoseReported = false;
  size_t watch = kNoWatch;  // its entry in the mirror's list of watched poses
};

// The physics world's side of one live Rigidbody.
struct BodyRecord {
  uint64_t id = 0;
  size_t slot = 0;
  Ref<Rigidbody> rigidbody;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  PhysicsScene* scene = nullptr;
  std::vector<ColliderRecord*> parts;     // solid colliders, children of `compound`
  std::vector<ColliderRecord*> triggers;  // triggers following the body with objects of their own

  // The settings Bullet has, and the mass field they came from.
  float massField = 0.0f;
  float mass = 0.0f;
  bool kinematic = false;
  bool gravity = true;
  bool massDirty = true;  // the compound changed: mass properties and bounds need an update

  PhysicsPose pose;  // last pose exchanged with the transform, as the transform gives it
  btTransform written = btTransform::getIdentity();  // the same pose as Bullet has it
  bool badPoseReported = false;
  bool badMassReported = false;
  // Bullet had the body asleep after the last step; `resting`: after the one before as well, so that
  // step left it and its contact points alone.
  bool asleep = false;
  bool resting = false;
  size_t watch = kNoWatch;  // its entry in the mirror's list of watched poses
};

// The collider a Bullet collision object (and, for a body's compound shape, its child `childIndex`)
// stands for, or null.
inline ColliderRecord* ColliderAt(const btCollisionObject* object, int childIndex) {
  switch (static_cast<MemberKind>(object->getUserIndex())) {
    case MemberKind::Collider:
      return static_cast<ColliderRecord*>(object->getUserPointer());
    case MemberKind::Body: {
      const btCompoundShape& compound = *static_cast<BodyRecord*>(object->getUserPointer())->compound;
      if (childIndex < 0 || childIndex >= compound.getNumChildShapes()) return nullptr;
      return static_cast<ColliderRecord*>(compound.getChildShape(childIndex)->getUserPointer());
    }
    case MemberKind::None:
      break;
  }
  return nullptr;
}

// Whether Bullet left the collision object and its contact points alone in the last step: a body that
// slept through it, or level geometry (which always sleeps).
inline bool Resting(const btCollisionObject* object) {
  switch (static_cast<MemberKind>(object->getUserIndex())) {
    case MemberKind::Collider:
      return static_cast<const ColliderRecord*>(object->getUserPointer())->body == nullptr &&
             !object->isActive();
    case MemberKind::Body:
      return static_cast<const BodyRecord*>(object->getUserPointer())->resting;
    case MemberKind::None:
      break;
  }
  return false;
}

// The object a contact or a hit names for a collider: its body's, or its own.
SceneObject& ObjectOf(const ColliderRecord& record);

// The body a collision object belongs to (a body's own, or a trigger following one), or null.
inline const BodyRecord* BodyOf(const btCollisionObject* object) {
  switch (static_cast<MemberKind>(object->getUserIndex())) {
    case MemberKind::Collider:
      return static_cast<const ColliderRecord*>(object->getUserPointer())->body;
    case MemberKind::Body:
      return static_cast<const BodyRecord*>(object->getUserPointer());
    case MemberKind::None:
      break;
  }
  return nullptr;
}

}  // namespace detail
}  // namespace engine
