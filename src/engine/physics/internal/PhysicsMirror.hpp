#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/physics/PhysicsPose.hpp"

class btDefaultCollisionConfiguration;

namespace engine {

class Collider;
class PhysicsScene;
class Rigidbody;
class SceneObject;
class Transform;
class World;

namespace detail {

struct BodyRecord;
struct ColliderRecord;

// Bullet's copy of the live colliders and bodies: one dynamics world per live scene that has any,
// kept in line with the scene.
//
// The mirror notices changes by comparing what it gave Bullet with the scene as it is now, and pays
// for what changed: each step's catch-up compares the fields of every collider and body (a few
// numbers each), and poses are looked at only for the transforms the world lists as changed since the
// last look, and the watched ones below them, reached along the branches that lead to one (an
// animated rig moves every bone, but only the bones that carry a collider lead anywhere). Bodies that
// slept through a step are not read back.
class PhysicsMirror {
 public:
  using Scenes = std::map<uint64_t, std::unique_ptr<PhysicsScene>>;  // by scene id

  explicit PhysicsMirror(World& world);
  ~PhysicsMirror();
  PhysicsMirror(const PhysicsMirror&) = delete;
  PhysicsMirror& operator=(const PhysicsMirror&) = delete;

  // Joining and leaving. A collider finds its body at once, and so do the colliders on and below a
  // body that joins or leaves; Bullet gets them at the next catch-up.
  ColliderRecord& Add(Collider& collider);
  void Remove(ColliderRecord& record);
  // The collider's fields changed through a setter: its shape is built anew at once.
  void Rebuild(ColliderRecord& record);
  BodyRecord& Add(Rigidbody& rigidbody);
  void Remove(BodyRecord& record);
  // The body's fields changed through a setter, or were seen to have changed.
  void ApplySettings(BodyRecord& record);
  // Looks up the body the collider moves with: the nearest live one on its object or above.
  void Resolve(ColliderRecord& record);
  // The record's body as the hierarchy has it now (a change of parent is looked at first).
  BodyRecord* CurrentBody(ColliderRecord& record);

  // Brings Bullet in line with the colliders, bodies, fields and transforms as they are now.
  void Sync();
  // Before a query: the same, for what a query can see.
  void SyncForQuery();
  // After a step: the poses of the dynamic bodies that moved go into their transforms.
  void WriteBack();

  Scenes& scenes() { return scenes_; }

 private:
  // A transform whose world pose must be looked at when it (or one above it) moved: a body's, or a
  // collider's that does not simply ride on its body's object.
  struct PoseWatch {
    Ref<Transform> transform;
    PhysicsPose pose;  // as last looked at (or given to Bullet)
    BodyRecord* body;
    ColliderRecord* collider;
  };

  PhysicsScene& SceneFor(uint64_t sceneId);
  void ReleaseScene(PhysicsScene& scene);

  BodyRecord* NearestBody(const SceneObject& object) const;
  bool ParentsChanged(const ColliderRecord& record) const;
  void Attach(ColliderRecord& record);
  void Detach(ColliderRecord& record);
  void SyncFields(ColliderRecord& record);
  void SyncCollider(ColliderRecord& record);
  void SyncSettings(BodyRecord& record);
  void SyncBody(BodyRecord& record);
  void PlaceBody(BodyRecord& record);
  void UpdateMass(BodyRecord& record);
  void MarkMassDirty(BodyRecord& record);
  void UpdateDirtyMasses();
  // Looks at the watched poses at and below each of the changed transforms.
  void ScanChanged(const std::vector<Transform*>& changed);
  void ScanWatch(PoseWatch& watch);
  // The watched transform `watch` is known to have `pose` now (the step moved it).
  void Seen(size_t watch, const PhysicsPose& pose);
  void BuildWatches();

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;  // shared by the scenes' worlds
  Scenes scenes_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::unordered_map<const SceneObject*, BodyRecord*> bodyOn_;  // the live body of each object that has one
  uint64_t nextId_ = 1;
  std::vector<PoseWatch> watches_;
  // The watches of each watched transform, sorted by transform, to find them from a changed one.
  std::vector<std::pair<const Transform*, size_t>> watchIndex_;
  // The branches a scan goes down: a node for each watched transform and each transform above one,
  // sorted by transform, with its watches (a range of watchIndex_) and its children that are nodes
  // too, in the hierarchy's order (a range of branchChildren_).
  struct Branch {
    const Transform* transform;
    uint32_t firstWatch, watchEnd;
    uint32_t firstChild, childEnd;
  };
  void BuildBranches();
  std::vector<Branch> branches_;
  std::vector<uint32_t> branchChildren_;
  uint64_t branchesHierarchy_ = 0;  // the world's hierarchy version the branches were found in
  bool structureChanged_ = false;   // records came, went or were placed anew since the watches were built
  bool massDirty_ = false;          // some body's compound shape changed
};

}  // namespace detail
}  // namespace engine
