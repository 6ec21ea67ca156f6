#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/BulletMath.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsRecords.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Access.hpp"

namespace engine {

namespace group = detail::group;
using detail::BodyRecord;
using detail::ColliderRecord;
using detail::MemberKind;
using detail::ShapeKey;

namespace {

glm::vec3 UsableCenter(glm::vec3 center) {
  return IsFinite(center) ? center : glm::vec3(0.0f);
}

// Where a collider's shape goes for a pose of its object: at its center, which scales and turns with
// the object.
btTransform ShapeTransform(const PhysicsPose& pose, glm::vec3 center) {
  const glm::quat rotation = glm::normalize(pose.rotation);
  return bullet::ToBullet(pose.position + rotation * (UsableCenter(center) * pose.scale), rotation);
}

btTransform BodyTransform(const PhysicsPose& pose) {
  return bullet::ToBullet(pose.position, glm::normalize(pose.rotation));
}

// A pose no transform has, so that a watch built with it is looked at on the next scan.
PhysicsPose Unseen() {
  PhysicsPose pose;
  pose.position.x = std::numeric_limits<float>::quiet_NaN();
  return pose;
}

ShapeKey FieldsOf(const Collider& collider) {
  return {collider.shapeParameters(), collider.center, collider.isTrigger};
}

void RemoveFrom(std::vector<ColliderRecord*>& list, const ColliderRecord* record) {
  std::erase(list, record);
}

// Swaps the record at `slot` with the last one and drops it.
template <class Record>
void EraseSlot(std::vector<std::unique_ptr<Record>>& records, size_t slot) {
  if (slot + 1 != records.size()) {
    records[slot] = std::move(records.back());
    records[slot]->slot = slot;
  }
  records.pop_back();
}

bool Ignored(const ColliderRecord& record, const SceneObject* ignore) {
  const Collider* collider = record.collider.Get();
  return collider == nullptr || (ignore != nullptr && collider->transform().IsChildOf(ignore->transform()));
}

// The object a contact or a hit names for a collider: its body's, or its own.
SceneObject& ObjectOf(const ColliderRecord& record) {
  if (record.body != nullptr) {
    if (Rigidbody* body = record.body->rigidbody.Get()) return body->sceneObject();
  }
  return record.collider->sceneObject();
}

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  ClosestRay(int mask, const SceneObject* ignored) : ignore(ignored) {
    m_collisionFilterGroup = group::kAll;
    m_collisionFilterMask = mask;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* hit = detail::ColliderAt(result.m_collisionObject, child);
    if (hit == nullptr || Ignored(*hit, ignore)) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    record = hit;
    normal = normalInWorldSpace
                 ? result.m_hitNormalLocal
                 : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    return result.m_hitFraction;
  }

  const SceneObject* ignore;
  ColliderRecord* record = nullptr;
  btVector3 normal{0, 0, 0};
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
  ClosestSweep(glm::vec3 sweepDirection, const SceneObject* ignored)
      : direction(bullet::ToBullet(sweepDirection)), ignore(ignored) {
    m_collisionFilterGroup = group::kAll;
    m_collisionFilterMask = group::kSolid;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* hit = detail::ColliderAt(result.m_hitCollisionObject, child);
    if (hit == nullptr || Ignored(*hit, ignore)) return m_closestHitFraction;
    const btVector3 surface =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    // A surface the shape slides along or moves away from does not stop it (the ground under a
    // walking character).
    if (surface.dot(direction) >= -1e-4f) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    record = hit;
    normal = surface;
    point = result.m_hitPointLocal;
    return result.m_hitFraction;
  }

  btVector3 direction;
  const SceneObject* ignore;
  ColliderRecord* record = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
};

// The rotation that turns the y axis onto `axis` (a unit vector).
glm::quat RotationFromUp(glm::vec3 axis) {
  const float d = glm::dot(kUp, axis);
  if (d < -0.99999f) return glm::quat(0.0f, 1.0f, 0.0f, 0.0f);  // half a turn about x
  const glm::vec3 c = glm::cross(kUp, axis);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), configuration_(std::make_unique<btDefaultCollisionConfiguration>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Live components have left by now (the world tears its scenes down first); take down what remains
  // in Bullet's order: objects out of their worlds, then the worlds.
  for (auto& record : colliders_)
    Detach(*record);
  for (auto& record : bodies_) {
    if (record->scene != nullptr) record->scene->RemoveBody(*record->body);
  }
  colliders_.clear();
  bodies_.clear();
  scenes_.clear();
}

// --- Scenes

PhysicsScene& PhysicsWorld::SceneFor(uint64_t sceneId) {
  auto& scene = scenes_[sceneId];
  if (!scene) scene = std::make_unique<PhysicsScene>(sceneId, *configuration_, kGravity);
  return *scene;
}

void PhysicsWorld::ReleaseScene(PhysicsScene& scene) {
  if (scene.memberCount() == 0) scenes_.erase(scene.sceneId());
}

// --- Registration

void PhysicsWorld::Add(Collider& collider) {
  if (collider.record_ != nullptr) return;
  auto record = std::make_unique<ColliderRecord>();
  record->id = nextId_++;
  record->slot = colliders_.size();
  record->collider = collider;
  collider.record_ = record.get();
  colliders_.push_back(std::move(record));
  structureChanged_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderRecord* record = collider.record_;
  if (record == nullptr) return;
  Detach(*record);
  if (record->body != nullptr) MarkMassDirty(*record->body);
  collider.record_ = nullptr;
  structureChanged_ = true;
  EraseSlot(colliders_, record->slot);
}

void PhysicsWorld::Rebuild(Collider& collider) {
  ColliderRecord* record = collider.record_;
  if (record == nullptr || !record->placed) return;
  Detach(*record);
  Attach(*record);
  if (record->body != nullptr && record->body->massDirty) UpdateMass(*record->body);
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
  if (rigidbody.record_ != nullptr) return;
  for (Rigidbody* other : rigidbody.sceneObject().GetComponents<Rigidbody>()) {
    if (other != &rigidbody && other->record_ != nullptr) {
      Log::Error(rigidbody.sceneObject().name() +
                 " already has a live Rigidbody; the second one takes no part in physics");
      return;
    }
  }
  auto record = std::make_unique<BodyRecord>();
  record->id = nextId_++;
  record->slot = bodies_.size();
  record->rigidbody = rigidbody;
  record->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, record->compound.get(), btVector3(1, 1, 1));
  // Unity-like defaults: no linear drag, a little angular drag.
  info.m_angularDamping = 0.05f;
  record->body = std::make_unique<btRigidBody>(info);
  record->body->setUserIndex(static_cast<int>(MemberKind::Body));
  record->body->setUserPointer(record.get());
  record->body->setFlags(record->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rigidbody.record_ = record.get();
  BodyRecord& added = *record;
  bodies_.push_back(std::move(record));
  ApplySettings(added);
  // It may take colliders from static geometry or from a body above it.
  bodiesChanged_ = true;
  structureChanged_ = true;
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
  BodyRecord* record = rigidbody.record_;
  if (record == nullptr) return;
  // Its colliders become static geometry or parts of a body above, at the next sync. Some may not
  // have been placed yet (a bad pose), so look at all of them.
  for (auto& member : colliders_) {
    if (member->body != record) continue;
    Detach(*member);
    member->body = nullptr;
    member->resolved = false;
  }
  if (PhysicsScene* scene = record->scene) {
    scene->RemoveBody(*record->body);
    record->scene = nullptr;
    ReleaseScene(*scene);
  }
  rigidbody.record_ = nullptr;
  EraseSlot(bodies_, record->slot);
  structureChanged_ = true;
}

void PhysicsWorld::ApplySettings(Rigidbody& rigidbody) {
  if (rigidbody.record_ != nullptr) ApplySettings(*rigidbody.record_);
}

// --- Keeping Bullet in line with the scene

void PhysicsWorld::Sync() {
  for (auto& body : bodies_)
    SyncBody(*body);
  BodyLookup lookup;
  bool lookupBuilt = false;
  const bool everyone = bodiesChanged_;
  bodiesChanged_ = false;
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    if (everyone || !record.resolved || [&] {
          // Parents changed since the body was looked up?
          size_t i = 0;
          for (const SceneObject* up = record.collider->sceneObject().parent(); up != nullptr;
               up = up->parent(), ++i) {
            if (i >= record.ancestors.size() || record.ancestors[i].Get() != up) return true;
          }
          return i != record.ancestors.size();
        }()) {
      if (!lookupBuilt) {
        lookupBuilt = true;
        for (auto& body : bodies_)
          lookup.emplace(&body->rigidbody->sceneObject(), body.get());
      }
      Resolve(record, lookup);
      structureChanged_ = true;  // the watches note which objects are roots
    }
    SyncCollider(record);
  }
  UpdateDirtyMasses();
  if (structureChanged_) BuildWatches();
  posesSeenAt_ = world_.transformVersion();
}

void PhysicsWorld::SyncForQuery() {
  if (structureChanged_ || bodiesChanged_) {
    Sync();
    return;
  }
  if (posesSeenAt_ != world_.transformVersion()) {
    ScanPoses();
    posesSeenAt_ = world_.transformVersion();
  }
  UpdateDirtyMasses();
}

void PhysicsWorld::BuildWatches() {
  watches_.clear();
  auto watch = [&](const SceneObject& object, PhysicsPose pose, BodyRecord* body, ColliderRecord* collider) {
    watches_.push_back({object.transform(), pose, body, collider, object.parent() == nullptr});
  };
  for (auto& body : bodies_)
    watch(body->rigidbody->sceneObject(), body->scene != nullptr ? body->pose : Unseen(), body.get(),
          nullptr);
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    const SceneObject& object = record.collider->sceneObject();
    // A solid part on its body's own object moves with the body and is looked at with it.
    const bool ridesOnBody = record.placed && !record.object && record.body != nullptr &&
                             &object == &record.body->rigidbody->sceneObject();
    if (!ridesOnBody)
      watch(object, record.placed && record.object ? record.pose : Unseen(), nullptr, &record);
  }
  structureChanged_ = false;
}

void PhysicsWorld::ScanPoses() {
  for (PoseWatch& watch : watches_) {
    const Transform* transform = watch.transform.Get();
    if (transform == nullptr) continue;
    const PhysicsPose now = watch.root ? PhysicsPose{transform->localPosition(), transform->localRotation(),
                                                     transform->localScale()}
                                       : PhysicsPose::OfObject(transform->sceneObject());
    if (now == watch.pose) continue;
    if (BodyRecord* body = watch.body) {
      const glm::vec3 scale = body->pose.scale;
      SyncBody(*body);
      if (body->pose.scale != scale) {
        const std::vector<ColliderRecord*> parts = body->parts;
        for (ColliderRecord* part : parts)
          SyncCollider(*part);
      }
    } else {
      SyncCollider(*watch.collider);
    }
    watch.pose = now;
  }
}

void PhysicsWorld::MarkMassDirty(BodyRecord& record) {
  record.massDirty = true;
  massDirty_ = true;
}

void PhysicsWorld::UpdateDirtyMasses() {
  if (!massDirty_) return;
  massDirty_ = false;
  for (auto& body : bodies_) {
    if (body->massDirty) UpdateMass(*body);
  }
}

void PhysicsWorld::Resolve(ColliderRecord& record, const BodyLookup& bodies) {
  const SceneObject& object = record.collider->sceneObject();
  record.ancestors.clear();
  for (SceneObject* up = object.parent(); up != nullptr; up = up->parent())
    record.ancestors.emplace_back(*up);
  BodyRecord* owner = nullptr;
  for (const SceneObject* each = &object; each != nullptr && owner == nullptr; each = each->parent()) {
    if (auto found = bodies.find(each); found != bodies.end()) owner = found->second;
  }
  if (record.resolved && owner == record.body) return;
  Detach(record);
  if (record.body != nullptr) MarkMassDirty(*record.body);
  record.body = owner;
  record.resolved = true;
}

void PhysicsWorld::Attach(ColliderRecord& record) {
  const Collider& collider = *record.collider;
  const SceneObject& object = collider.sceneObject();
  const ShapeKey fields = FieldsOf(collider);
  const bool report = !record.reported || !(*record.reported == fields);
  record.reported = fields;
  if (report && !IsFinite(fields.center)) {
    Log::Error("the center of the " + collider.type().name() + " on " + object.name() + " is " +
               VectorText(fields.center) + ", which is not a point; using (0, 0, 0)");
  }

  const bool part = record.body != nullptr && !fields.isTrigger;
  const PhysicsPose pose = part ? PhysicsPose::Relative(object, record.body->rigidbody->sceneObject())
                                : PhysicsPose::OfObject(object);
  if (!pose.IsUsable()) {
    if (!record.badPoseReported) {
      record.badPoseReported = true;
      Log::Error("the " + collider.type().name() + " on " + object.name() +
                 " takes no part in physics until its transform is a usable pose (it is not a number, or far "
                 "out of the world)");
    }
    return;
  }
  record.badPoseReported = false;

  record.shape = collider.BuildShape(pose.scale, report);
  record.shape->setUserPointer(&record);
  const btTransform where = ShapeTransform(pose, fields.center);
  if (part) {
    record.body->compound->addChildShape(where, record.shape.get());
    record.body->parts.push_back(&record);
    MarkMassDirty(*record.body);
  } else {
    record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& own = *record.object;
    own.setCollisionShape(record.shape.get());
    own.setWorldTransform(where);
    own.setUserIndex(static_cast<int>(MemberKind::Collider));
    own.setUserPointer(&record);
    if (fields.isTrigger)
      own.setCollisionFlags(own.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const int kind = record.body != nullptr ? group::kBodyTrigger
                     : fields.isTrigger     ? group::kStaticTrigger
                                            : group::kStatic;
    PhysicsScene& scene = SceneFor(object.scene().id());
    scene.AddObject(own, kind);
    record.scene = &scene;
    if (record.body != nullptr) {
      record.body->triggers.push_back(&record);
    } else {
      // Level geometry sleeps: steps leave its bounds alone, and moving it updates them (SyncCollider).
      own.forceActivationState(ISLAND_SLEEPING);
    }
  }
  record.key = fields;
  record.pose = pose;
  record.placed = true;
  structureChanged_ = true;
}

void PhysicsWorld::Detach(ColliderRecord& record) {
  if (!record.placed) return;
  if (record.object) {
    PhysicsScene& scene = *record.scene;
    scene.RemoveObject(*record.object);
    if (record.body != nullptr) RemoveFrom(record.body->triggers, &record);
    record.object.reset();
    record.scene = nullptr;
    ReleaseScene(scene);
  } else if (record.body != nullptr) {
    record.body->compound->removeChildShape(record.shape.get());
    RemoveFrom(record.body->parts, &record);
    MarkMassDirty(*record.body);
  }
  record.shape.reset();
  record.placed = false;
  structureChanged_ = true;
}

void PhysicsWorld::SyncCollider(ColliderRecord& record) {
  if (!record.resolved) return;
  if (!record.placed) {
    Attach(record);
    return;
  }
  const Collider& collider = *record.collider;
  const SceneObject& object = collider.sceneObject();
  const bool part = !record.object;
  if (!(FieldsOf(collider) == record.key) || (!part && record.scene->sceneId() != object.scene().id())) {
    Detach(record);
    Attach(record);
    return;
  }
  const PhysicsPose pose = part ? PhysicsPose::Relative(object, record.body->rigidbody->sceneObject())
                                : PhysicsPose::OfObject(object);
  if (pose == record.pose) return;
  if (!pose.IsUsable()) {
    if (!record.badPoseReported) {
      record.badPoseReported = true;
      Log::Error("the transform of " + object.name() +
                 " is not a usable pose (not a number, or far out of the world); its " +
                 collider.type().name() + " stays where it was");
    }
    return;
  }
  record.badPoseReported = false;
  if (pose.scale != record.pose.scale) {
    Detach(record);
    Attach(record);
    return;
  }
  const btTransform where = ShapeTransform(pose, record.key.center);
  if (part) {
    btCompoundShape& compound = *record.body->compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      if (compound.getChildShape(i) == record.shape.get()) compound.updateChildTransform(i, where, true);
    }
    MarkMassDirty(*record.body);
  } else {
    record.object->setWorldTransform(where);
    record.scene->world().updateSingleAabb(record.object.get());
  }
  record.pose = pose;
}

void PhysicsWorld::SyncBody(BodyRecord& record) {
  Rigidbody& rigidbody = *record.rigidbody;
  if (std::bit_cast<uint32_t>(rigidbody.mass) != std::bit_cast<uint32_t>(record.massField) ||
      rigidbody.isKinematic != record.kinematic || rigidbody.useGravity != record.gravity) {
    ApplySettings(record);
  }
  const SceneObject& object = rigidbody.sceneObject();
  const bool moved = record.scene != nullptr && record.scene->sceneId() != object.scene().id();
  const PhysicsPose pose = PhysicsPose::OfObject(object);
  if (record.scene != nullptr && !moved && pose == record.pose) return;
  if (!pose.IsUsable()) {
    if (!record.badPoseReported) {
      record.badPoseReported = true;
      Log::Error(
          "the transform of " + object.name() +
          " is not a usable pose (not a number, or far out of the world); its Rigidbody stays where it was");
    }
    return;
  }
  record.badPoseReported = false;
  if (moved) {
    PhysicsScene& old = *record.scene;
    old.RemoveBody(*record.body);
    record.scene = nullptr;
    ReleaseScene(old);
  }
  btRigidBody& body = *record.body;
  const btTransform where = BodyTransform(pose);
  body.setWorldTransform(where);
  // A kinematic body keeps its pose of the last step there, so that Bullet can tell its velocity.
  if (!record.kinematic || record.scene == nullptr) body.setInterpolationWorldTransform(where);
  if (record.scene == nullptr) {
    PlaceBody(record);
  } else {
    record.scene->world().updateSingleAabb(&body);
    if (!record.kinematic) body.activate(true);
  }
  record.pose = pose;
  record.written = where;
}

void PhysicsWorld::PlaceBody(BodyRecord& record) {
  PhysicsScene& scene = SceneFor(record.rigidbody->sceneObject().scene().id());
  scene.AddBody(*record.body, record.kinematic ? group::kKinematic : group::kDynamic);
  record.scene = &scene;
  if (record.kinematic) record.body->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsWorld::ApplySettings(BodyRecord& record) {
  const Rigidbody& rigidbody = *record.rigidbody;
  float mass = rigidbody.mass;
  if (!std::isfinite(mass) || mass < Rigidbody::kMinimumMass) {
    if (!record.badMassReported ||
        std::bit_cast<uint32_t>(mass) != std::bit_cast<uint32_t>(record.massField)) {
      Log::Error("the mass of the Rigidbody on " + rigidbody.sceneObject().name() + " is " +
                 NumberText(mass) + ", which no body can have; using " + NumberText(Rigidbody::kMinimumMass));
    }
    record.badMassReported = true;
    mass = Rigidbody::kMinimumMass;
  } else {
    record.badMassReported = false;
  }
  record.massField = rigidbody.mass;
  record.mass = mass;
  record.gravity = rigidbody.useGravity;

  btRigidBody& body = *record.body;
  const bool switching = rigidbody.isKinematic != record.kinematic;
  record.kinematic = rigidbody.isKinematic;
  PhysicsScene* scene = switching ? record.scene : nullptr;
  // The dynamics world sorts bodies by kind when they are added, so a switch goes out and back in.
  if (scene != nullptr) {
    scene->RemoveBody(*record.body);
    record.scene = nullptr;
  }
  if (record.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  UpdateMass(record);
  if (scene != nullptr) {
    scene->AddBody(body, record.kinematic ? group::kKinematic : group::kDynamic);
    record.scene = scene;
    if (record.kinematic) {
      body.forceActivationState(DISABLE_DEACTIVATION);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
    } else {
      body.forceActivationState(ACTIVE_TAG);
    }
  }
  if (!record.kinematic) body.activate(true);
}

void PhysicsWorld::UpdateMass(BodyRecord& record) {
  btRigidBody& body = *record.body;
  record.compound->recalculateLocalAabb();
  if (record.kinematic) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (record.compound->getNumChildShapes() > 0)
      record.compound->calculateLocalInertia(record.mass, inertia);
    const bool usable = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) &&
                        std::isfinite(inertia.z()) && inertia.x() > 0.0f && inertia.y() > 0.0f &&
                        inertia.z() > 0.0f;
    // A body without colliders still turns like a ball of half a metre.
    if (!usable) inertia.setValue(0.1f * record.mass, 0.1f * record.mass, 0.1f * record.mass);
    body.setMassProps(record.mass, inertia);
  }
  body.updateInertiaTensor();
  body.setGravity(record.gravity && !record.kinematic ? bullet::ToBullet(kGravity) : btVector3(0, 0, 0));
  if (record.scene != nullptr) {
    record.scene->world().updateSingleAabb(&body);
    if (!record.kinematic) body.activate(true);
  }
  record.massDirty = false;
}

// --- Steps

void PhysicsWorld::FixedStep(World&, float seconds) {
  Sync();
  for (auto& [id, scene] : scenes_)
    scene->Step(seconds);
  WriteBack();
  began_.clear();
  for (auto& [id, scene] : scenes_)
    scene->contacts().Update(*scene->world().getDispatcher(), began_);
  Deliver(began_);
}

void PhysicsWorld::WriteBack() {
  for (auto& owned : bodies_) {
    BodyRecord& record = *owned;
    if (record.scene == nullptr || record.kinematic) continue;
    const btTransform& now = record.body->getWorldTransform();
    if (now == record.written) continue;
    record.written = now;
    Transform& transform = record.rigidbody->transform();
    transform.SetPositionAndRotation(bullet::ToGlm(now.getOrigin()), bullet::ToGlm(now.getRotation()));
    record.pose = PhysicsPose::OfObject(transform.sceneObject());
  }
}

void PhysicsWorld::Deliver(const std::vector<ContactBegin>& began) {
  struct Delivery {
    Ref<Behaviour> receiver;
    Contact contact;
    bool trigger;
  };
  std::vector<Delivery> deliveries;
  auto addSide = [&](const ColliderRecord& self, const ColliderRecord& other, glm::vec3 point,
                     glm::vec3 normal, bool trigger) {
    const Contact contact{ObjectOf(other), other.collider, self.collider, point, normal};
    auto addBehaviours = [&](SceneObject& object) {
      for (size_t i = 0; i < object.componentCount(); ++i) {
        Behaviour* behaviour = object.component(i).AsBehaviour();
        if (behaviour != nullptr && behaviour->isActiveAndEnabled())
          deliveries.push_back({*behaviour, contact, trigger});
      }
    };
    SceneObject& own = self.collider->sceneObject();
    SceneObject& body = ObjectOf(self);
    addBehaviours(own);
    if (&body != &own) addBehaviours(body);
  };
  for (const ContactBegin& begin : began) {
    if (!begin.first->collider || !begin.second->collider) continue;
    const bool trigger = begin.first->key.isTrigger || begin.second->key.isTrigger;
    addSide(*begin.first, *begin.second, begin.point, begin.normal, trigger);
    addSide(*begin.second, *begin.first, begin.point, -begin.normal, trigger);
  }
  // Game code from here on: only handles are used.
  for (const Delivery& delivery : deliveries) {
    Behaviour* receiver = delivery.receiver.Get();
    if (receiver == nullptr || !receiver->isActiveAndEnabled()) continue;
    if (delivery.trigger) {
      if (Collider* other = delivery.contact.otherCollider.Get())
        internal::Access::TriggerBegin(*receiver, *other);
    } else {
      internal::Access::ContactBegin(*receiver, delivery.contact);
    }
  }
}

// --- Queries

std::optional<PhysicsWorld::RayResult> PhysicsWorld::CastRay(glm::vec3 from, glm::vec3 to, int mask,
                                                             const SceneObject* ignore) {
  SyncForQuery();
  std::optional<RayResult> best;
  const btVector3 start = bullet::ToBullet(from);
  const btVector3 end = bullet::ToBullet(to);
  for (auto& [id, scene] : scenes_) {
    ClosestRay ray(mask, ignore);
    scene->world().rayTest(start, end, ray);
    if (ray.record == nullptr || (best && best->fraction <= ray.m_closestHitFraction)) continue;
    const float fraction = ray.m_closestHitFraction;
    best = RayResult{ray.record, fraction, from + (to - from) * fraction,
                     glm::normalize(bullet::ToGlm(ray.normal))};
  }
  return best;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                QueryTriggers triggers, const SceneObject* ignore) {
  if (!PhysicsPose::InWorld(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
    Log::Error("Raycast from " + VectorText(origin) + " along " + VectorText(direction) +
               " was not made: not a number, or far out of the world");
    return std::nullopt;
  }
  const float length = glm::length(direction);
  if (length < 1e-6f) {
    Log::Error("Raycast from " + VectorText(origin) + " was not made: its direction has no length");
    return std::nullopt;
  }
  if (maxDistance <= 0.0f) return std::nullopt;
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  const glm::vec3 to = origin + direction / length * reach;
  const auto found =
      CastRay(origin, to, triggers == QueryTriggers::Collide ? group::kAll : group::kSolid, ignore);
  if (!found) return std::nullopt;
  return RaycastHit{ObjectOf(*found->record), found->record->collider, found->point, found->normal,
                    found->fraction * reach};
}

glm::vec3 PhysicsWorld::ClosestStaticHit(glm::vec3 from, glm::vec3 to) {
  if (!PhysicsPose::InWorld(from) || !PhysicsPose::InWorld(to)) {
    Log::Error("ClosestStaticHit from " + VectorText(from) + " to " + VectorText(to) +
               " was not made: not a number, or far out of the world");
    return to;
  }
  if (glm::distance(from, to) < 1e-6f) return to;
  const auto found = CastRay(from, to, group::kStatic, nullptr);
  return found ? found->point : to;
}

std::optional<RaycastHit> PhysicsWorld::CapsuleSweep(glm::vec3 pointA, glm::vec3 pointB, float radius,
                                                     glm::vec3 direction, float distance,
                                                     const SceneObject* ignore) {
  if (!PhysicsPose::InWorld(pointA) || !PhysicsPose::InWorld(pointB) || !IsFinite(direction) ||
      !(radius > 0.0f && radius <= Collider::kMaximumSize) || std::isnan(distance)) {
    Log::Error("CapsuleSweep between " + VectorText(pointA) + " and " + VectorText(pointB) + " of radius " +
               NumberText(radius) + " along " + VectorText(direction) +
               " was not made: not a number, far out of the world, or no radius");
    return std::nullopt;
  }
  const float length = glm::length(direction);
  if (length < 1e-6f) {
    Log::Error("CapsuleSweep from " + VectorText(pointA) + " was not made: its direction has no length");
    return std::nullopt;
  }
  if (distance <= 0.0f) return std::nullopt;
  const float reach = std::min(distance, kMaxQueryDistance);
  const glm::vec3 unit = direction / length;
  const glm::vec3 axis = pointB - pointA;
  const float span = glm::length(axis);
  const glm::quat turn = span > 1e-6f ? RotationFromUp(axis / span) : kIdentity;
  const glm::vec3 middle = 0.5f * (pointA + pointB);
  btCapsuleShape capsule(radius, span);
  const btTransform start = bullet::ToBullet(middle, turn);
  const btTransform end = bullet::ToBullet(middle + unit * reach, turn);

  SyncForQuery();
  std::optional<RaycastHit> best;
  for (auto& [id, scene] : scenes_) {
    ClosestSweep sweep(unit, ignore);
    scene->world().convexSweepTest(&capsule, start, end, sweep);
    if (sweep.record == nullptr) continue;
    const float travelled = sweep.m_closestHitFraction * reach;
    if (best && best->distance <= travelled) continue;
    best = RaycastHit{ObjectOf(*sweep.record), sweep.record->collider, bullet::ToGlm(sweep.point),
                      glm::normalize(bullet::ToGlm(sweep.normal)), travelled};
  }
  return best;
}

}  // namespace engine
