/*
 * Simulates a limp body in a private Bullet world. Creation copies the nearby level shapes in as
 * fixed objects, then turns each given part into a capsule body and ties it to its parent with a
 * hinge or a cone joint. Stepping advances that world until every part has been slow for long
 * enough, after which it stops for good. The pose readers turn a capsule's transform back into its
 * bone's by offsets stored at creation, so part indices are those of the list given to creation
 * and must be below the part count.
 */
#include "engine/physics/Ragdoll.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/internal/BulletMath.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

constexpr float kStep = 1.0f / 240.0f;
// At most 16 steps of 1/240 s run per call, about 0.067 s; Bullet drops the time beyond that, so a
// long frame slows the fall instead of piling up work.
constexpr int kMaxSteps = 16;
// Slower than this (m/s for a body the size of a person, rad/s) for this long (s) counts as lying
// still.
constexpr float kStillSpeed = 0.05f;
constexpr float kPersonSize = 1.8f;
constexpr float kStillTurn = 0.3f;
constexpr float kStillSeconds = 0.5f;

// The turn that takes the up axis onto the unit vector `direction`. The clamp keeps rounding from
// pushing acos out of its domain, and the two early returns cover the directions where the cross
// product is nearly zero and gives no usable axis.
glm::quat UpTo(glm::vec3 direction) {
  const float d = std::clamp(glm::dot(kUp, direction), -1.0f, 1.0f);
  if (d > 0.99999f) return kIdentity;
  if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), kRight);
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(kUp, direction)));
}

// An object counts as below itself, so colliders on the root are matched as well.
bool IsBelow(const SceneObject& object, const SceneObject& root) {
  for (const SceneObject* up = &object; up != nullptr; up = up->parent()) {
    if (up == &root) return true;
  }
  return false;
}

}  // namespace

// The world keeps plain pointers to the other four, so it is declared after them and destroyed
// before them.
Ragdoll::Ragdoll()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
  world_->setGravity(bullet::ToBullet(PhysicsWorld::kGravity));
  world_->getSolverInfo().m_numIterations = 20;
}

// Joints refer to bodies, so they go first. Everything must leave the world here because the
// members holding the parts, joints and fixed objects are destroyed before the world is.
Ragdoll::~Ragdoll() {
  for (auto& joint : joints_)
    world_->removeConstraint(joint.get());
  for (Part& part : parts_)
    world_->removeRigidBody(part.body.get());
  for (Fixed& fixed : fixed_)
    world_->removeCollisionObject(fixed.object.get());
}

std::unique_ptr<Ragdoll> Ragdoll::Create(World& world, std::span<const RagdollPart> parts,
                                         const SceneObject& ignore, glm::vec3 velocity, glm::vec3 push) {
  std::unique_ptr<Ragdoll> ragdoll(new Ragdoll());
  if (parts.empty()) return ragdoll;
  glm::vec3 low(1e9f);
  glm::vec3 high(-1e9f);
  for (const RagdollPart& part : parts) {
    low = glm::min(low, glm::min(part.start, part.end));
    high = glm::max(high, glm::max(part.start, part.end));
  }
  // The diagonal of the box around all joints. At 3.6 m, level geometry is taken within 5.6 m of
  // the middle, and the still speed doubles to 0.1 m/s; below 1.8 m it stays 0.05.
  const float size = glm::length(high - low);
  ragdoll->AddGround(world, ignore, (low + high) * 0.5f, size + 2.0f);
  // A big body settles at speeds that scale with it.
  ragdoll->stillSpeed_ = kStillSpeed * std::max(1.0f, size / kPersonSize);

  for (size_t i = 0; i < parts.size(); ++i) {
    const RagdollPart& given = parts[i];
    Part part;
    const glm::vec3 along = given.end - given.start;
    const float length = glm::length(along);
    const glm::vec3 axis = length > 1e-4f ? along / length : kUp;
    part.radius = std::max(0.01f, given.radius);
    // Bullet's capsule height leaves out the end balls. A 0.4 m bone with radius 0.08 gets a half
    // length of 0.12, so the tips lie 0.24 + 0.16 = 0.4 m apart; a bone shorter than two radii
    // becomes a ball.
    part.halfLength = std::max(0.0f, length * 0.5f - part.radius);
    const glm::vec3 middle = (given.start + given.end) * 0.5f;
    const glm::quat turn = UpTo(axis);
    // The body sits at the capsule's middle with its y along the bone, so the joint and the bone's
    // rotation are kept in that frame for reading the pose back.
    part.jointInBody = glm::inverse(turn) * (given.start - middle);
    part.boneInBody = glm::inverse(turn) * given.rotation;
    part.shape = std::make_unique<btCapsuleShape>(part.radius, part.halfLength * 2.0f);
    btVector3 inertia(0, 0, 0);
    // The floor also keeps the mass off zero, which Bullet takes to mean a body that never moves.
    const float mass = std::max(0.1f, given.mass);
    part.shape->calculateLocalInertia(mass, inertia);
    part.motion = std::make_unique<btDefaultMotionState>(bullet::ToBullet(middle, turn));
    btRigidBody::btRigidBodyConstructionInfo info(mass, part.motion.get(), part.shape.get(), inertia);
    info.m_friction = 0.9f;
    info.m_restitution = 0.0f;
    info.m_linearDamping = 0.05f;
    info.m_angularDamping = 0.6f;
    info.m_linearSleepingThreshold = 0.15f;
    info.m_angularSleepingThreshold = 0.3f;
    part.body = std::make_unique<btRigidBody>(info);
    // The first part gets half the push and the others all of it, so they start out faster than it
    // does.
    part.body->setLinearVelocity(bullet::ToBullet(velocity + (i == 0 ? push * 0.5f : push)));
    // Swept collision starts once a part moves more than half its radius in a step: 0.04 m for a
    // radius of 0.08, about 9.6 m/s.
    part.body->setCcdMotionThreshold(part.radius * 0.5f);
    part.body->setCcdSweptSphereRadius(part.radius * 0.8f);
    ragdoll->world_->addRigidBody(part.body.get());
    ragdoll->parts_.push_back(std::move(part));

    // A part without an earlier parent gets no joint and falls on its own.
    if (given.parent < 0 || static_cast<size_t>(given.parent) >= i) continue;
    Part& child = ragdoll->parts_.back();
    Part& parent = ragdoll->parts_[static_cast<size_t>(given.parent)];
    // The joint's frame: at the child's joint, turned as the bone is, its x across the bend.
    const btTransform jointWorld = bullet::ToBullet(given.start, given.rotation);
    const btTransform inParent = parent.body->getWorldTransform().inverse() * jointWorld;
    const btTransform inChild = child.body->getWorldTransform().inverse() * jointWorld;
    std::unique_ptr<btTypedConstraint> joint;
    if (given.joint == RagdollJoint::Hinge) {
      // A hinge turns about its frame's z: put z along the bone's right.
      const btQuaternion zToX(btVector3(0, 1, 0), SIMD_HALF_PI);
      btTransform a = inParent;
      btTransform b = inChild;
      a.setRotation(a.getRotation() * zToX);
      b.setRotation(b.getRotation() * zToX);
      // Both frames coincide at creation, so angle 0 is the given pose, not a straight limb. A
      // swing of 120 allows -5 to 125 degrees, one of -120 allows -125 to 5.
      auto hinge = std::make_unique<btHingeConstraint>(*parent.body, *child.body, a, b);
      // The bend's side is the swing's sign, with a little play the other way.
      hinge->setLimit(glm::radians(std::min(0.0f, given.swing) - 5.0f),
                      glm::radians(std::max(0.0f, given.swing) + 5.0f));
      joint = std::move(hinge);
    } else {
      // A cone turns about its frame's x: put x along the bone (which runs along -y or +y of it).
      const btQuaternion xToY(btVector3(0, 0, 1), SIMD_HALF_PI);
      btTransform a = inParent;
      btTransform b = inChild;
      a.setRotation(a.getRotation() * xToY);
      b.setRotation(b.getRotation() * xToY);
      auto cone = std::make_unique<btConeTwistConstraint>(*parent.body, *child.body, a, b);
      cone->setLimit(glm::radians(given.swing), glm::radians(given.swing), glm::radians(given.twist), 0.9f);
      joint = std::move(cone);
    }
    // The flag turns off collision between the two linked bodies, whose capsules meet at the joint
    // and would otherwise push each other apart.
    ragdoll->world_->addConstraint(joint.get(), true);
    ragdoll->joints_.push_back(std::move(joint));
  }
  return ragdoll;
}

// The level's solid geometry within `reach` of the body: colliders without a body, and those of
// kinematic bodies that are not a character's own.
void Ragdoll::AddGround(World& world, const SceneObject& ignore, glm::vec3 around, float reach) {
  for (Collider* collider : world.FindAll<Collider>()) {
    // Any attached rigidbody rules a collider out here, whatever its kind.
    if (collider->isTrigger || !collider->isActiveAndEnabled() || collider->attachedRigidbody() != nullptr)
      continue;
    if (IsBelow(collider->sceneObject(), ignore)) continue;
    const Pose pose = collider->transform().worldPose();
    std::unique_ptr<btCollisionShape> shape = collider->BuildShape(pose.scale, false);
    if (!shape) continue;
    const glm::quat rotation = glm::normalize(pose.rotation);
    const btTransform where =
        bullet::ToBullet(pose.position + rotation * (collider->center * pose.scale), rotation);
    btVector3 low;
    btVector3 high;
    shape->getAabb(where, low, high);
    // Measures to the nearest point of the shape's bounding box, not to its middle, so a wide
    // floor underfoot counts as near; inside the box the distance is 0.
    const glm::vec3 nearest = glm::clamp(around, bullet::ToGlm(low), bullet::ToGlm(high));
    if (glm::length(nearest - around) > reach) continue;
    Fixed fixed;
    fixed.shape = std::move(shape);
    fixed.object = std::make_unique<btCollisionObject>();
    fixed.object->setCollisionShape(fixed.shape.get());
    fixed.object->setWorldTransform(where);
    fixed.object->setFriction(0.9f);
    world_->addCollisionObject(fixed.object.get());
    fixed_.push_back(std::move(fixed));
  }
}

void Ragdoll::Step(float seconds) {
  // Written as a negated comparison so that a NaN time is turned away too.
  if (!(seconds > 0.0f) || parts_.empty() || resting_) return;
  world_->stepSimulation(seconds, kMaxSteps, kStep);
  const bool still = std::all_of(parts_.begin(), parts_.end(), [this](const Part& part) {
    return part.body->getLinearVelocity().length() < stillSpeed_ &&
           part.body->getAngularVelocity().length() < kStillTurn;
  });
  // One part over either limit starts the count again from zero.
  stillFor_ = still ? stillFor_ + seconds : 0.0f;
  // Once it has lain still a while it stays where it is and costs nothing more.
  if (stillFor_ >= kStillSeconds) resting_ = true;
}

glm::vec3 Ragdoll::JointPosition(size_t part) const {
  const Part& p = parts_[part];
  const btTransform& where = p.body->getWorldTransform();
  return bullet::ToGlm(where.getOrigin()) + bullet::ToGlm(where.getRotation()) * p.jointInBody;
}

glm::quat Ragdoll::BoneRotation(size_t part) const {
  const Part& p = parts_[part];
  return glm::normalize(bullet::ToGlm(p.body->getWorldTransform().getRotation()) * p.boneInBody);
}

// With the middle at height 1, an axis y of 0.6, a half length of 0.2 and a radius of 0.08, the
// ends are at 1.12 and 0.88 and the result is 0.80.
float Ragdoll::Bottom(size_t part) const {
  const Part& p = parts_[part];
  const btTransform& where = p.body->getWorldTransform();
  const glm::vec3 middle = bullet::ToGlm(where.getOrigin());
  const glm::vec3 axis = bullet::ToGlm(where.getRotation()) * kUp;
  return std::min(middle.y + axis.y * p.halfLength, middle.y - axis.y * p.halfLength) - p.radius;
}

// Taken at the capsule's middle, so a spinning part's joint may move at another speed.
glm::vec3 Ragdoll::Velocity(size_t part) const {
  return bullet::ToGlm(parts_[part].body->getLinearVelocity());
}

bool Ragdoll::resting() const {
  return resting_;
}

}  // namespace engine
