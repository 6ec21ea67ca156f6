#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.hpp"

class btCollisionShape;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTypedConstraint;
class btDefaultMotionState;

namespace engine {

class SceneObject;
class World;

// How a ragdoll's part hangs from its parent part.
enum class RagdollJoint {
  Ball,   // swings within a cone and twists a little (a hip, a shoulder, the neck)
  Hinge,  // bends one way about the bone's right axis (a knee, an elbow)
};

// One part of a ragdoll: a capsule from a joint to the next, standing for one bone.
struct RagdollPart {
  glm::vec3 start{0.0f};  // the bone's joint, world space
  glm::vec3 end{0.0f};    // the joint of the bone after it (or the end of a head, a hand)
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the bone's world rotation
  float radius = 0.08f;
  float mass = 5.0f;
  int parent = -1;  // the part it hangs from, or -1
  RagdollJoint joint = RagdollJoint::Ball;
  float swing = 45.0f;  // degrees: the cone of a ball, or how far a hinge bends (its sign: which way)
  float twist = 15.0f;  // degrees of twist of a ball
};

// A body that has gone limp: capsules joined by Bullet constraints, falling under gravity from the
// pose it was given and coming to rest on the level's solid geometry near it (taken as it stands when
// the ragdoll is made; other characters are not in its way). It keeps a small physics world of its
// own, stepped in fixed steps of 1/240 s by whoever owns it, so it never changes what the game's
// bodies and queries see.
class Ragdoll {
 public:
  // Parents come before their children in `parts`. `ignore` is the character's own object, whose
  // colliders are left out.
  static std::unique_ptr<Ragdoll> Create(World& world, std::span<const RagdollPart> parts,
                                         const SceneObject& ignore, glm::vec3 velocity, glm::vec3 push);
  ~Ragdoll();
  Ragdoll(const Ragdoll&) = delete;
  Ragdoll& operator=(const Ragdoll&) = delete;

  void Step(float seconds);
  size_t partCount() const { return parts_.size(); }
  // Where the part's bone is now: the position of its joint and its world rotation.
  glm::vec3 JointPosition(size_t part) const;
  glm::quat BoneRotation(size_t part) const;
  // The lowest point of the part's capsule (its centre line's lower end less the radius).
  float Bottom(size_t part) const;
  glm::vec3 Velocity(size_t part) const;
  // It has lain still for a moment and is no longer stepped.
  bool resting() const;

 private:
  Ragdoll();

  struct Part {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 jointInBody{0.0f};
    glm::quat boneInBody{1.0f, 0.0f, 0.0f, 0.0f};
    float halfLength = 0.0f;
    float radius = 0.0f;
  };
  struct Fixed {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
  };

  void AddGround(World& world, const SceneObject& ignore, glm::vec3 around, float reach);

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Part> parts_;
  std::vector<std::unique_ptr<btTypedConstraint>> joints_;
  std::vector<Fixed> fixed_;
  float stillSpeed_ = 0.05f;
  float stillFor_ = 0.0f;
  bool resting_ = false;
};

}  // namespace engine
