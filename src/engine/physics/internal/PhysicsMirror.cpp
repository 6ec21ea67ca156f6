/*
 * Keeps Bullet's objects in line with the scene's colliders and rigidbodies, and writes simulated
 * poses back to the transforms. Joining makes a record, and Sync later places it, compares its
 * settings, fields and owner with those last applied, and scans the transforms listed as changed.
 * Solid colliders under a body become parts of its compound shape, while triggers and static
 * colliders get collision objects of their own. Changes set structureChanged_ and the mass flags,
 * so that watches and masses are rebuilt together at the end. After a step, WriteBack stores the
 * poses it wrote as already seen, so they do not return as teleports.
 */
#include "engine/physics/internal/PhysicsMirror.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/internal/BulletMath.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"
#include "engine/physics/internal/PhysicsScene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine::detail {

namespace {

// Stands in silently for a bad center, since Attach does the reporting.
glm::vec3 UsableCenter(glm::vec3 center) {
  return IsFinite(center) ? center : glm::vec3(0.0f);
}

// Where a collider's shape goes for a pose of its object: at its center, which scales and turns with
// the object.
btTransform ShapeTransform(const PhysicsPose& pose, glm::vec3 center) {
  // For example, center (1, 0, 0) on an unrotated object at (5, 0, 0) with scale 2 lands at (7, 0,
  // 0). The rotation is normalized first because a quaternion of another length would distort the
  // result.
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

// The values a shape is built from, apart from the pose. A difference from the record's key means
// the collider has to be detached and attached again.
ShapeKey FieldsOf(const Collider& collider) {
  return {collider.shapeParameters(), collider.center, collider.isTrigger};
}

// With == a NaN mass would differ from itself, and SyncSettings would apply it again at every
// Sync. The price is that 0 and -0 count as different, which costs one extra apply.
bool SameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Swaps the record at `slot` with the last one and drops it.
template <class Record>
void EraseSlot(std::vector<std::unique_ptr<Record>>& records, size_t slot) {
  // With slots 0 to 3, dropping slot 1 moves record 3 there and sets its slot to 1. The records
  // live on the heap, so pointers to the moved one stay good, but the order of the list changes.
  if (slot + 1 != records.size()) {
    records[slot] = std::move(records.back());
    records[slot]->slot = slot;
  }
  records.pop_back();
}

}  // namespace

PhysicsMirror::PhysicsMirror(World& world)
    : world_(world), configuration_(std::make_unique<btDefaultCollisionConfiguration>()) {
  // Sync and SyncForQuery depend on this list of changed transforms to find what moved.
  world_.KeepChangedTransforms(true);
}

PhysicsMirror::~PhysicsMirror() {
  world_.KeepChangedTransforms(false);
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

PhysicsScene& PhysicsMirror::SceneFor(uint64_t sceneId) {
  // A scene id seen for the first time gives an empty entry, which the next line fills. Each scene
  // therefore simulates in a Bullet world of its own.
  auto& scene = scenes_[sceneId];
  if (!scene) scene = std::make_unique<PhysicsScene>(sceneId, *configuration_, PhysicsWorld::kGravity);
  return *scene;
}

void PhysicsMirror::ReleaseScene(PhysicsScene& scene) {
  // The scene may be destroyed here, so callers clear their record's pointer to it beforehand and
  // do not touch the scene afterwards.
  if (scene.memberCount() == 0) scenes_.erase(scene.sceneId());
}

// --- Joining and leaving

ColliderRecord& PhysicsMirror::Add(Collider& collider) {
  auto owned = std::make_unique<ColliderRecord>();
  ColliderRecord& record = *owned;
  record.id = nextId_++;
  record.slot = colliders_.size();
  record.collider = collider;
  colliders_.push_back(std::move(owned));
  structureChanged_ = true;
  // This finds the owning body but places nothing. The record stays out of Bullet until a later
  // Sync reaches it through SyncFields.
  Resolve(record);
  return record;
}

void PhysicsMirror::Remove(ColliderRecord& record) {
  // The shape has to leave its compound or world before EraseSlot frees the record. Old watches
  // may still point at the record, and structureChanged_ has them rebuilt before the next scan
  // uses them.
  Detach(record);
  if (record.body != nullptr) MarkMassDirty(*record.body);
  structureChanged_ = true;
  EraseSlot(colliders_, record.slot);
}

void PhysicsMirror::Rebuild(ColliderRecord& record) {
  // An unplaced collider has nothing to rebuild, and SyncFields will attach it with its current
  // fields. For a placed one the owner's mass is settled right away instead of at the next Sync.
  if (!record.placed) return;
  Detach(record);
  Attach(record);
  if (record.body != nullptr && record.body->massDirty) UpdateMass(*record.body);
}

BodyRecord& PhysicsMirror::Add(Rigidbody& rigidbody) {
  auto owned = std::make_unique<BodyRecord>();
  BodyRecord& record = *owned;
  record.id = nextId_++;
  record.slot = bodies_.size();
  record.rigidbody = rigidbody;
  record.compound = std::make_unique<btCompoundShape>();
  // The mass and inertia here are placeholders that ApplySettings replaces below. There is no
  // motion state because SyncBody and WriteBack copy the poses themselves.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, record.compound.get(), btVector3(1, 1, 1));
  // Unity-like defaults: no linear drag, a little angular drag.
  info.m_angularDamping = 0.05f;
  record.body = std::make_unique<btRigidBody>(info);
  record.body->setUserIndex(static_cast<int>(MemberKind::Body));
  record.body->setUserPointer(&record);
  // Without this flag Bullet would give the body the world's gravity when it is added, undoing a
  // useGravity of false.
  record.body->setFlags(record.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  bodies_.push_back(std::move(owned));
  bodyOn_[&rigidbody.sceneObject()] = &record;
  // The record has no scene yet, so this sets flags and mass only. SyncSettings sees the missing
  // scene at the next Sync and places the body.
  ApplySettings(record);
  structureChanged_ = true;
  return record;
}

void PhysicsMirror::Remove(BodyRecord& record) {
  // The body leaves the lookup first, or Resolve below would find it again as the owner of its own
  // colliders.
  bodyOn_.erase(&record.rigidbody->sceneObject());
  // Its colliders become static geometry or parts of a body above, placed at the next catch-up.
  // Some may not have been placed yet (a bad pose), so look at all of them.
  for (auto& member : colliders_) {
    if (member->body != &record) continue;
    // Detach needs member->body to take the shape out of the compound, so the pointer is cleared
    // after it.
    Detach(*member);
    member->body = nullptr;
    member->resolved = false;
    Resolve(*member);
  }
  if (PhysicsScene* scene = record.scene) {
    scene->RemoveBody(*record.body);
    record.scene = nullptr;
    ReleaseScene(*scene);
  }
  EraseSlot(bodies_, record.slot);
  structureChanged_ = true;
}

BodyRecord* PhysicsMirror::NearestBody(const SceneObject& object) const {
  // The walk starts at the object itself, so the closest body wins: with bodies on a car and on
  // its wheel, a collider on the wheel belongs to the wheel.
  for (const SceneObject* each = &object; each != nullptr; each = each->parent()) {
    if (auto found = bodyOn_.find(each); found != bodyOn_.end()) return found->second;
  }
  return nullptr;
}

bool PhysicsMirror::ParentsChanged(const ColliderRecord& record) const {
  // Walks the current parents beside the chain that Resolve stored. A replaced or extra parent is
  // caught inside the loop and a shorter chain after it: with A and B stored and only A left, i
  // ends at 1 instead of 2.
  size_t i = 0;
  for (const SceneObject* up = record.collider->sceneObject().parent(); up != nullptr;
       up = up->parent(), ++i) {
    if (i >= record.ancestors.size() || record.ancestors[i].Get() != up) return true;
  }
  return i != record.ancestors.size();
}

void PhysicsMirror::Resolve(ColliderRecord& record) {
  const SceneObject& object = record.collider->sceneObject();
  // The chain is stored anew even if the owner turns out the same; otherwise ParentsChanged would
  // go on reporting the old difference.
  record.ancestors.clear();
  for (SceneObject* up = object.parent(); up != nullptr; up = up->parent())
    record.ancestors.emplace_back(*up);
  BodyRecord* owner = NearestBody(object);
  if (record.resolved && owner == record.body) return;
  // The shape leaves the old owner before record.body changes, because Detach works on the body
  // named there. The collider then stays unplaced until it is attached again.
  Detach(record);
  if (record.body != nullptr) MarkMassDirty(*record.body);
  record.body = owner;
  record.resolved = true;
  structureChanged_ = true;
}

BodyRecord* PhysicsMirror::CurrentBody(ColliderRecord& record) {
  // Gives the right owner even if parents changed since the last Sync. If the owner did change,
  // the collider is left detached until it is next synced.
  if (ParentsChanged(record)) Resolve(record);
  return record.body;
}

// --- Keeping Bullet in line with the scene

void PhysicsMirror::Sync() {
  const std::vector<Transform*> changed = world_.TakeChangedTransforms();
  // Settings come first, then owners and fields, then poses. Masses follow once the parts are in
  // place, so ten parts attached to one body cost one inertia calculation, and watches come last
  // because attaching changes what needs watching.
  for (auto& body : bodies_)
    SyncSettings(*body);
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    // Parents change only through a transform's setter, which lists the transform as changed.
    if (!record.resolved || (!changed.empty() && ParentsChanged(record))) Resolve(record);
    SyncFields(record);
  }
  ScanChanged(changed);
  UpdateDirtyMasses();
  if (structureChanged_) BuildWatches();
}

// A cheaper catch-up than Sync: as long as the structure stands, only the transforms that changed
// are looked at. A field written directly may therefore wait for the next Sync.
void PhysicsMirror::SyncForQuery() {
  if (structureChanged_) {
    Sync();
    return;
  }
  ScanChanged(world_.TakeChangedTransforms());
  UpdateDirtyMasses();
}

void PhysicsMirror::BuildWatches() {
  watches_.clear();
  watchIndex_.clear();
  auto watch = [&](const SceneObject& object, PhysicsPose pose, BodyRecord* body, ColliderRecord* collider) {
    // watchIndex_ pairs a transform's address with a position in watches_. Sorting it below allows
    // binary search while the positions stored in the records stay valid.
    watchIndex_.emplace_back(&object.transform(), watches_.size());
    watches_.push_back({object.transform(), pose, body, collider});
  };
  for (auto& body : bodies_) {
    body->watch = watches_.size();
    watch(body->rigidbody->sceneObject(), body->scene != nullptr ? body->pose : Unseen(), body.get(),
          nullptr);
  }
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    const SceneObject& object = record.collider->sceneObject();
    // A solid part on its body's own object moves with the body and is looked at with it.
    const bool ridesOnBody = record.placed && !record.object && record.body != nullptr &&
                             &object == &record.body->rigidbody->sceneObject();
    record.watch = ridesOnBody ? kNoWatch : watches_.size();
    // A part's stored pose is relative to its body, while ScanWatch compares poses of the object
    // itself. Such a part starts as unseen, and SyncCollider makes the relative comparison.
    if (!ridesOnBody)
      watch(object, record.placed && record.object ? record.pose : Unseen(), nullptr, &record);
  }
  // Stable, so that the watches of one transform keep their order: its body before its colliders.
  std::stable_sort(watchIndex_.begin(), watchIndex_.end(),
                   [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  BuildBranches();
  structureChanged_ = false;
}

// Builds a reduced copy of the hierarchy with just the watched transforms and their ancestors. If
// a root has 50 children and one of them holds a collider, the result is two branches with one
// link. Scans can then skip subtrees without physics.
void PhysicsMirror::BuildBranches() {
  branches_.clear();
  branchChildren_.clear();
  std::vector<const Transform*> onPath;
  for (const auto& [transform, slot] : watchIndex_) {
    for (const Transform* up = transform; up != nullptr; up = up->parent())
      onPath.push_back(up);
  }
  // Objects with a common parent add the same ancestors again, so duplicates are dropped after
  // sorting. std::less gives a dependable order for pointers into unrelated objects, which a plain
  // < does not.
  std::sort(onPath.begin(), onPath.end(), std::less<>());
  onPath.erase(std::unique(onPath.begin(), onPath.end()), onPath.end());
  // Branches are added in the order of onPath, so a position found here is also the child's later
  // index in branches_, even before that branch exists. A child that leads to no watch gives -1.
  auto nodeOf = [&](const Transform& transform) {
    auto found = std::lower_bound(onPath.begin(), onPath.end(), &transform, std::less<>());
    return found != onPath.end() && *found == &transform ? static_cast<int64_t>(found - onPath.begin()) : -1;
  };
  auto watchesOf = [&](const Transform* transform) {
    // The comparison looks at the address alone, so the 0 in the key plays no part and all watches
    // of the transform are found.
    return std::equal_range(watchIndex_.begin(), watchIndex_.end(),
                            std::pair<const Transform*, size_t>(transform, 0),
                            [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  };
  for (const Transform* transform : onPath) {
    Branch branch{transform, 0, 0, 0, 0};
    const auto [first, end] = watchesOf(transform);
    branch.firstWatch = static_cast<uint32_t>(first - watchIndex_.begin());
    branch.watchEnd = static_cast<uint32_t>(end - watchIndex_.begin());
    branch.firstChild = static_cast<uint32_t>(branchChildren_.size());
    for (size_t i = 0; i < transform->childCount(); ++i) {
      if (const int64_t child = nodeOf(transform->GetChild(i)); child >= 0)
        branchChildren_.push_back(static_cast<uint32_t>(child));
    }
    branch.childEnd = static_cast<uint32_t>(branchChildren_.size());
    branches_.push_back(branch);
  }
  branchesHierarchy_ = world_.hierarchyVersion();
}

void PhysicsMirror::Seen(size_t watch, const PhysicsPose& pose) {
  // Marks a pose written by the mirror itself as known, so the next scan finds no difference. An
  // index past the end is ignored.
  if (watch < watches_.size()) watches_[watch].pose = pose;
}

void PhysicsMirror::ScanChanged(const std::vector<Transform*>& changed) {
  if (changed.empty()) return;
  // Removed records may still be named in the old watches, so these are renewed before any of them
  // is followed.
  if (structureChanged_) BuildWatches();
  // A change of parent moves whole branches: the ones that lead to a watch are found again.
  if (branchesHierarchy_ != world_.hierarchyVersion()) BuildBranches();
  auto branchOf = [&](const Transform* transform) -> const Branch* {
    auto found = std::lower_bound(
        branches_.begin(), branches_.end(), transform,
        [](const Branch& b, const Transform* key) { return std::less<>()(b.transform, key); });
    return found != branches_.end() && found->transform == transform ? &*found : nullptr;
  };
  auto visit = [&](auto& self, const Branch& branch) -> void {
    // Scanning may attach or detach colliders, but that only sets structureChanged_. The watch and
    // branch lists stay as they are during the walk.
    for (uint32_t i = branch.firstWatch; i < branch.watchEnd; ++i)
      ScanWatch(watches_[watchIndex_[i].second]);
    for (uint32_t i = branch.firstChild; i < branch.childEnd; ++i)
      self(self, branches_[branchChildren_[i]]);
  };
  // A transform below another that changed is looked at with that one's hierarchy: an animated rig
  // changes every bone, and each would otherwise walk everything below it again.
  std::vector<const Transform*> listed(changed.begin(), changed.end());
  std::sort(listed.begin(), listed.end(), std::less<>());
  auto isListed = [&](const Transform* transform) {
    return std::binary_search(listed.begin(), listed.end(), transform, std::less<>());
  };
  for (const Transform* top : changed) {
    const Branch* branch = branchOf(top);
    if (branch == nullptr) continue;  // nothing below it takes part in physics
    // Ancestors of a branch are branches too, so a listed ancestor is sure to reach this one. If
    // hip and knee both changed and the knee is below the hip, just the hip is visited.
    bool covered = false;
    for (const Transform* up = top->parent(); up != nullptr && !covered; up = up->parent())
      covered = isListed(up);
    if (!covered) visit(visit, *branch);
  }
}

void PhysicsMirror::ScanWatch(PoseWatch& watch) {
  const Transform* transform = watch.transform.Get();
  if (transform == nullptr) return;
  // A root's local values are its pose, and cost nothing to read.
  const PhysicsPose now =
      transform->parent() == nullptr
          ? PhysicsPose{transform->localPosition(), transform->localRotation(), transform->localScale()}
          : PhysicsPose::OfObject(transform->sceneObject());
  if (now == watch.pose) return;
  if (BodyRecord* body = watch.body) {
    // Copied because SyncBody overwrites the body's pose, and the old scale is needed for the
    // comparison after it.
    const glm::vec3 scale = body->pose.scale;
    SyncBody(*body);
    if (body->pose.scale != scale) {
      // A part whose scale changed is detached and attached again, which edits body->parts, so the
      // loop runs over a copy.
      const std::vector<ColliderRecord*> parts = body->parts;
      for (ColliderRecord* part : parts)
        SyncCollider(*part);
    }
  } else {
    SyncCollider(*watch.collider);
  }
  watch.pose = now;
}

// Expects a detached record. If the pose is unusable the record stays unplaced, and SyncFields
// tries again at each Sync.
void PhysicsMirror::Attach(ColliderRecord& record) {
  const Collider& collider = *record.collider;
  const SceneObject& object = collider.sceneObject();
  const ShapeKey fields = FieldsOf(collider);
  // True the first time and after a field changed, so attaching again for a new scale does not
  // repeat the same errors.
  const bool report = !record.reported || !(*record.reported == fields);
  // A change of kind is a new collider as far as contacts go: what it touched under its old kind
  // ended, and an overlap that goes on under the new one begins anew.
  if (record.reported && record.reported->isTrigger != fields.isTrigger) record.id = nextId_++;
  record.reported = fields;
  if (report && !IsFinite(fields.center)) {
    Log::Error("the center of the " + collider.type().name() + " on " + object.name() + " is " +
               VectorText(fields.center) + ", which is not a point; using (0, 0, 0)");
  }

  // A trigger under a body stays out of the compound, because Bullet's no-response flag belongs to
  // a whole collision object and not to one child shape.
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
  // Leads from the Bullet shape back to its record.
  record.shape->setUserPointer(&record);
  const btTransform where = ShapeTransform(pose, fields.center);
  if (part) {
    // Bullet keeps a bare pointer to the shape, which the record owns. Detach must take the child
    // out before the shape is freed.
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
    // A collider that has a body gets here only as a trigger, since solid ones became parts above.
    // The first case therefore needs no check of isTrigger.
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
  // What was applied is stored for later comparison. For a part the pose is relative to the body,
  // otherwise it is the object's own.
  record.key = fields;
  record.pose = pose;
  record.placed = true;
  structureChanged_ = true;
}

void PhysicsMirror::Detach(ColliderRecord& record) {
  if (!record.placed) return;
  if (record.object) {
    PhysicsScene& scene = *record.scene;
    // Bodies are woken while the object is still in its world and its contacts can be found.
    // Otherwise a sleeping body could stay hanging where its support used to be.
    scene.WakeTouching(*record.object);
    scene.RemoveObject(*record.object);
    if (record.body != nullptr) std::erase(record.body->triggers, &record);
    record.object.reset();
    record.scene = nullptr;
    ReleaseScene(scene);
  } else if (record.body != nullptr) {
    record.body->compound->removeChildShape(record.shape.get());
    std::erase(record.body->parts, &record);
    MarkMassDirty(*record.body);
  }
  // The shape goes last, when neither a collision object nor a compound refers to it.
  record.shape.reset();
  record.placed = false;
  structureChanged_ = true;
}

void PhysicsMirror::SyncFields(ColliderRecord& record) {
  if (!record.placed) {
    Attach(record);
    return;
  }
  // Parts have no object of their own and are not checked here; they change scene with their body,
  // which SyncSettings handles.
  const bool sceneChanged =
      record.object && record.scene->sceneId() != record.collider->sceneObject().scene().id();
  if (sceneChanged || !(FieldsOf(*record.collider) == record.key)) {
    Detach(record);
    Attach(record);
  }
}

void PhysicsMirror::SyncCollider(ColliderRecord& record) {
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
  // For a part this compares relative poses, so one that keeps its place on a moving body needs no
  // work.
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
  // The scale is built into the shape, so a new scale needs a new shape, while a move or turn
  // needs only a new transform.
  if (pose.scale != record.pose.scale) {
    Detach(record);
    Attach(record);
    return;
  }
  const btTransform where = ShapeTransform(pose, record.key.center);
  if (part) {
    btCompoundShape& compound = *record.body->compound;
    // The child is looked up by its shape because Bullet fills the gap of a removed child with the
    // last one, so a stored index could go stale.
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      if (compound.getChildShape(i) == record.shape.get()) compound.updateChildTransform(i, where, true);
    }
    // The inertia depends on where the parts sit.
    MarkMassDirty(*record.body);
  } else {
    record.object->setWorldTransform(where);
    record.scene->world().updateSingleAabb(record.object.get());
  }
  record.pose = pose;
}

void PhysicsMirror::SyncSettings(BodyRecord& record) {
  const Rigidbody& rigidbody = *record.rigidbody;
  // massField holds the value as written, not the corrected one. A mass of 0 that runs as 0.001
  // therefore does not look changed at every Sync.
  if (!SameBits(rigidbody.mass, record.massField) || rigidbody.isKinematic != record.kinematic ||
      rigidbody.useGravity != record.gravity) {
    ApplySettings(record);
  }
  // Not in a dynamics world yet, or its object went to another scene.
  if (record.scene == nullptr || record.scene->sceneId() != rigidbody.sceneObject().scene().id())
    SyncBody(record);
}

void PhysicsMirror::SyncBody(BodyRecord& record) {
  Rigidbody& rigidbody = *record.rigidbody;
  const SceneObject& object = rigidbody.sceneObject();
  const bool moved = record.scene != nullptr && record.scene->sceneId() != object.scene().id();
  const PhysicsPose pose = PhysicsPose::OfObject(object);
  // WriteBack stores the pose it reads back from the transform, so motion that came from the
  // simulation ends here and is not taken for a teleport.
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
    // With the scene cleared, the code below treats the body like a new one and places it in the
    // world of its current scene.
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
    // A teleported body may have lost its support, and asleep it would not fall.
    if (!record.kinematic) body.activate(true);
  }
  record.pose = pose;
  // WriteBack compares against this, so a body that the step leaves in place does not write to its
  // transform.
  record.written = where;
}

void PhysicsMirror::PlaceBody(BodyRecord& record) {
  PhysicsScene& scene = SceneFor(record.rigidbody->sceneObject().scene().id());
  scene.AddBody(*record.body, record.kinematic ? group::kKinematic : group::kDynamic);
  record.scene = &scene;
  // Bullet works out a kinematic body's velocity only while it is awake. This comes after AddBody
  // because Bullet puts a body without mass to sleep when it is added.
  if (record.kinematic) record.body->forceActivationState(DISABLE_DEACTIVATION);
}

// --- Masses and settings

void PhysicsMirror::ApplySettings(BodyRecord& record) {
  const Rigidbody& rigidbody = *record.rigidbody;
  float mass = rigidbody.mass;
  if (!std::isfinite(mass) || mass < Rigidbody::kMinimumMass) {
    // One message for each bad value in a row: a mass of 0 is logged once, a change to -1 is
    // logged again, and a good mass in between resets the flag.
    if (!record.badMassReported || !SameBits(mass, record.massField)) {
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
  // Compared before record.kinematic is overwritten on the next line.
  const bool switching = rigidbody.isKinematic != record.kinematic;
  record.kinematic = rigidbody.isKinematic;
  PhysicsScene* scene = switching ? record.scene : nullptr;
  // The dynamics world sorts bodies by kind when they are added, so a switch goes out and back in.
  if (scene != nullptr) {
    // The scene is not released even if this was its last member, because the same body goes back
    // in below.
    scene->RemoveBody(*record.body);
    record.scene = nullptr;
  }
  if (record.kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  // Flags and mass must be settled before AddBody, which files the body by them. During a switch
  // record.scene is null, so UpdateMass leaves the world alone.
  UpdateMass(record);
  if (scene != nullptr) {
    scene->AddBody(body, record.kinematic ? group::kKinematic : group::kDynamic);
    record.scene = scene;
    if (record.kinematic) {
      body.forceActivationState(DISABLE_DEACTIVATION);
      // Clears the motion left over from the dynamic phase. Matching the interpolation pose to the
      // current one also keeps Bullet from deriving a velocity from an old pose.
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.setInterpolationWorldTransform(body.getWorldTransform());
    } else {
      // Must be forced: an ordinary activate does not lift DISABLE_DEACTIVATION, and the body
      // could then never fall asleep.
      body.forceActivationState(ACTIVE_TAG);
    }
  }
  if (!record.kinematic) body.activate(true);
}

void PhysicsMirror::MarkMassDirty(BodyRecord& record) {
  record.massDirty = true;
  massDirty_ = true;
}

void PhysicsMirror::UpdateDirtyMasses() {
  // The shared flag saves going through the bodies when none of them is marked.
  if (!massDirty_) return;
  massDirty_ = false;
  for (auto& body : bodies_) {
    if (body->massDirty) UpdateMass(*body);
  }
}

void PhysicsMirror::UpdateMass(BodyRecord& record) {
  btRigidBody& body = *record.body;
  // Bullet derives a compound's inertia from its bounding box, so the bounds are brought up to
  // date first.
  record.compound->recalculateLocalAabb();
  if (record.kinematic) {
    // Bullet takes a mass of 0 as immovable, so contacts and forces do not push a kinematic body.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (record.compound->getNumChildShapes() > 0)
      record.compound->calculateLocalInertia(record.mass, inertia);
    // Bullet reads an inertia of 0 on an axis as no turning about it, so such results are
    // replaced. The 0.1 is 2/5 of the radius squared, 0.4 * 0.25, so a mass of 2 gets 0.2 on each
    // axis.
    const bool usable = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) &&
                        std::isfinite(inertia.z()) && inertia.x() > 0.0f && inertia.y() > 0.0f &&
                        inertia.z() > 0.0f;
    // A body without colliders still turns like a ball of half a metre.
    if (!usable) inertia.setValue(0.1f * record.mass, 0.1f * record.mass, 0.1f * record.mass);
    body.setMassProps(record.mass, inertia);
  }
  body.updateInertiaTensor();
  // Set after the mass, because Bullet turns the acceleration into a force with it.
  body.setGravity(record.gravity && !record.kinematic ? bullet::ToBullet(PhysicsWorld::kGravity)
                                                      : btVector3(0, 0, 0));
  if (record.scene != nullptr) {
    record.scene->world().updateSingleAabb(&body);
    if (!record.kinematic) body.activate(true);
  }
  record.massDirty = false;
}

// --- After a step

void PhysicsMirror::WriteBack() {
  // The poses written here list their transforms as changed; the next look finds them as written and
  // moves on, or moves what is below them (a body carried by this one).
  for (auto& owned : bodies_) {
    BodyRecord& record = *owned;
    // A kinematic body follows its transform, so there is nothing to write, and clearing both
    // flags gives it a fresh start if it turns dynamic.
    if (record.scene == nullptr || record.kinematic) {
      record.asleep = record.resting = false;
      continue;
    }
    const bool asleep = !record.body->isActive();
    // Resting takes two looks asleep in a row. The step in which a body fell asleep may still have
    // moved it, so that last pose is written first.
    record.resting = asleep && record.asleep;
    record.asleep = asleep;
    if (record.resting) continue;  // the step did not move it
    const btTransform& now = record.body->getWorldTransform();
    if (now == record.written) continue;
    record.written = now;
    Transform& transform = record.rigidbody->transform();
    transform.SetPositionAndRotation(bullet::ToGlm(now.getOrigin()), bullet::ToGlm(now.getRotation()));
    // Read back instead of converted from Bullet, because setting a pose under a parent can round
    // it. A slightly different value would look like a teleport to SyncBody and wake the body.
    record.pose = PhysicsPose::OfObject(transform.sceneObject());
    Seen(record.watch, record.pose);
    // Its triggers follow it now.
    for (ColliderRecord* trigger : record.triggers) {
      SyncCollider(*trigger);
      Seen(trigger->watch, trigger->pose);
    }
  }
}

}  // namespace engine::detail
