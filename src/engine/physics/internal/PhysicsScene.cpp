/*
 * Wires a Bullet dispatcher, broadphase, solver and dynamics world together and decides which
 * objects in it may meet. Objects enter with a group, which MaskOf turns into a mask, and
 * PairFilter tests both before Bullet makes a pair. WakeTouching reads the manifolds of those
 * pairs, and the dispatcher reports each one to the contact tracker as it is released. Adds and
 * removes must balance, since they alone keep the member count.
 */
#include "engine/physics/internal/PhysicsScene.hpp"

#include "engine/physics/internal/BulletMath.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"

namespace engine {

namespace group = detail::group;

PhysicsScene::PhysicsScene(uint64_t sceneId, btCollisionConfiguration& configuration, glm::vec3 gravity)
    : sceneId_(sceneId),
      dispatcher_(std::make_unique<Dispatcher>(configuration, contacts_)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             &configuration)) {
  world_->setGravity(bullet::ToBullet(gravity));
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  // Level geometry sleeps, and its bounds are updated by hand when it moves, so a step does not
  // recompute the bounds of every static collider.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsScene::~PhysicsScene() = default;

// A pair needs both masks to agree, so the narrower one decides. A kinematic object's mask has no
// kStatic, so it never meets level geometry, while a kAll object still meets it because the mask
// of kStatic holds kDynamic.
int PhysicsScene::MaskOf(int groupOf) {
  switch (groupOf) {
    case group::kStatic:
      return group::kDynamic | group::kBodyTrigger;
    case group::kStaticTrigger:
      return group::kDynamic | group::kKinematic | group::kBodyTrigger;
    case group::kKinematic:
      return group::kDynamic | group::kStaticTrigger | group::kBodyTrigger;
    default:
      return group::kAll;
  }
}

bool PhysicsScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) const {
  // An installed filter callback replaces Bullet's own group and mask test, so that test has to be
  // repeated here, in both directions.
  if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
      (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
    return false;
  }
  const detail::BodyRecord* body0 = detail::BodyOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
  const detail::BodyRecord* body1 = detail::BodyOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
  // Objects without a body record are let through; only two objects sharing the same record are
  // kept apart.
  return body0 == nullptr || body0 != body1;
}

void PhysicsScene::AddObject(btCollisionObject& object, int groupOf) {
  world_->addCollisionObject(&object, groupOf, MaskOf(groupOf));
  ++members_;
}

void PhysicsScene::RemoveObject(btCollisionObject& object) {
  world_->removeCollisionObject(&object);
  --members_;
}

void PhysicsScene::AddBody(btRigidBody& body, int groupOf) {
  world_->addRigidBody(&body, groupOf, MaskOf(groupOf));
  ++members_;
}

void PhysicsScene::RemoveBody(btRigidBody& body) {
  world_->removeRigidBody(&body);
  --members_;
}

void PhysicsScene::Dispatcher::releaseManifold(btPersistentManifold* manifold) {
  // The tracker has to see the manifold before the base class frees it.
  contacts_.Released(*manifold);
  btCollisionDispatcher::releaseManifold(manifold);
}

// Works from the manifolds of the last step, so call it before the object is removed: removal
// releases them.
void PhysicsScene::WakeTouching(const btCollisionObject& object) {
  btDispatcher& dispatcher = *world_->getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    // A manifold exists as soon as the bounds overlap; without contact points the two are only
    // near each other.
    if (manifold.getNumContacts() == 0) continue;
    const btCollisionObject* other = manifold.getBody0() == &object   ? manifold.getBody1()
                                     : manifold.getBody1() == &object ? manifold.getBody0()
                                                                      : nullptr;
    if (other != nullptr && !other->isStaticOrKinematicObject())
      const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// As Bullet's own, except that a sleeping body is skipped: its velocities are zero, so damping and
// the predicted pose would change nothing the step reads (the step integrates awake bodies only).
void PhysicsScene::DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || !body.isActive()) continue;
    body.applyDamping(timeStep);
    // The result goes to the interpolation transform; the body's world transform stays put until
    // the step integrates it.
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
  }
}

void PhysicsScene::Step(float seconds) {
  // No sub-steps: the engine's frame loop already cuts time into fixed steps.
  world_->stepSimulation(seconds, 0, seconds);
}

}  // namespace engine
