#pragma once

#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/internal/ContactTracker.hpp"

namespace engine {

// The Bullet dynamics world of one live scene, with the contact tracking of its pairs. Objects are
// added with one of the broadphase groups of detail::group; the masks that go with each decide which
// pairs Bullet looks at, and the parts of one body never meet each other.
class PhysicsScene {
 public:
  PhysicsScene(uint64_t sceneId, btCollisionConfiguration& configuration, glm::vec3 gravity);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  uint64_t sceneId() const { return sceneId_; }
  btDiscreteDynamicsWorld& world() { return *world_; }
  const btDiscreteDynamicsWorld& world() const { return *world_; }
  ContactTracker& contacts() { return contacts_; }
  // Collision objects and bodies in this world; it is dropped once this is 0.
  size_t memberCount() const { return members_; }

  void AddObject(btCollisionObject& object, int group);
  void RemoveObject(btCollisionObject& object);
  void AddBody(btRigidBody& body, int group);
  void RemoveBody(btRigidBody& body);

  // One step of `seconds`.
  void Step(float seconds);
  // Wakes the bodies that touch `object`, which is about to change or leave: what rests on a floor
  // that goes away falls.
  void WakeTouching(const btCollisionObject& object);

  static int MaskOf(int group);

 private:
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
  };
  // Tells the contact tracker of each manifold Bullet lets go.
  class Dispatcher final : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration& configuration, ContactTracker& contacts)
        : btCollisionDispatcher(&configuration), contacts_(contacts) {}
    void releaseManifold(btPersistentManifold* manifold) override;

   private:
    ContactTracker& contacts_;
  };

  // Bullet's dynamics world, which leaves sleeping bodies alone before the solver as it does after it.
  class DynamicsWorld final : public btDiscreteDynamicsWorld {
   public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

   protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
  };

  uint64_t sceneId_;
  PairFilter filter_;
  ContactTracker contacts_;  // outlives the dispatcher, which reports to it
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;
  size_t members_ = 0;
};

}  // namespace engine
