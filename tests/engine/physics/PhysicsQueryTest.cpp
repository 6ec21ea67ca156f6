/*
 * Checks what rays, segments and capsule sweeps find among colliders, and how the physics world
 * takes bad input. Tests place boxes, spheres and capsules, mostly at whole coordinates so that
 * each expected distance can be worked out by hand, then query straight away. Apart from the
 * bad-value cases no test runs a frame, so a query itself has to pick up moves, resizes and
 * changes of parent made since the last one. The bad-value cases change or query one object, run
 * frames around a further ray cast, and count the error lines in the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "support/CaseName.hpp"
#include "support/Near.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::SceneObject;

// NaN compares false with everything, so a check such as `x < 0` lets it through; the cases that
// use it need a check for finite numbers.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PhysicsQueryTest : public WorldTest {
 protected:
  engine::PhysicsWorld& physics() { return world().Get<engine::PhysicsWorld>(); }

  // `size` is the full edge length, so a box at z = 5 with size 2 has its faces at 4 and 6. The
  // parent is given at creation, before the position is set, so the position is applied with the
  // parent already in place.
  SceneObject& Box(const char* name, glm::vec3 position, glm::vec3 size, SceneObject* parent = nullptr) {
    SceneObject& object = world().CreateObject(name, parent);
    object.transform().SetPosition(position);
    object.AddComponent<engine::BoxCollider>().size = size;
    return object;
  }
};

// Along +z from the origin: a player's sphere at 2 (on a child of the player), a trigger at 3,
// a wall whose front face is at 4.
struct RayCase {
  const char* name;
  float maxDistance;
  engine::QueryTriggers triggers;
  bool ignorePlayer;
  // When this is null the test returns early, and `distance` and `normal` are not looked at.
  const char* expected;  // null: no hit
  float distance;
  glm::vec3 normal;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name in failure
  // messages; without it the struct would show as raw bytes.
  friend void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsRaycastTest : public PhysicsQueryTest, public testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastTest, FindsTheFirstColliderAlongTheRay) {
  const RayCase& c = GetParam();
  Box("Wall", {0, 0, 5}, {2, 2, 2});
  Box("Zone", {0, 0, 3}, {1, 1, 0.5f}).GetComponent<engine::Collider>()->isTrigger = true;
  SceneObject& player = world().CreateObject("Player");
  // The collider sits on the child while the ray is told to ignore the parent, so the cases that
  // ignore the player pass only if the whole hierarchy below it is skipped.
  SceneObject& part = world().CreateObject("Chest", &player);
  part.transform().SetPosition({0, 0, 2});
  part.AddComponent<engine::SphereCollider>().radius = 0.5f;

  // The direction has length 2 on purpose: distances are in world units, whatever its length. Were
  // it used as it stands, a reach of 3.9 would stretch to z = 7.8 and hit the wall at 4.
  const auto hit =
      physics().Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.triggers, c.ignorePlayer ? &player : nullptr);
  if (c.expected == nullptr) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), c.expected);
  // No body is involved here, so the object reported is the collider's own.
  EXPECT_EQ(&hit->collider->sceneObject(), hit->object.Get());
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  ExpectNear(hit->point, {0, 0, c.distance});
  ExpectNear(hit->normal, c.normal);
}

// Expected distances are centre minus half depth: chest 2 - 0.5 = 1.5, zone 3 - 0.25 = 2.75, wall
// 5 - 1 = 4, with 3.9 falling just short of the wall. The infinite reach has to be limited before
// an end point is computed, since 0 times infinity is NaN and would spoil x and y.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRaycastTest,
    testing::Values(
        RayCase{"NearestFirst", 10, engine::QueryTriggers::Ignore, false, "Chest", 1.5f, {0, 0, -1}},
        RayCase{"IgnoredHierarchyIsSkipped", 10, engine::QueryTriggers::Ignore, true, "Wall", 4, {0, 0, -1}},
        RayCase{"TriggersWhenAsked", 10, engine::QueryTriggers::Collide, true, "Zone", 2.75f, {0, 0, -1}},
        RayCase{"NotBeyondTheDistance", 3.9f, engine::QueryTriggers::Ignore, true, nullptr, 0, {}},
        RayCase{"InfiniteDistance",
                std::numeric_limits<float>::infinity(),
                engine::QueryTriggers::Ignore,
                true,
                "Wall",
                4,
                {0, 0, -1}}),
    CaseName());

TEST_F(PhysicsQueryTest, QueriesSeeCollidersAsTheyAreNow) {
  SceneObject& wall = Box("Wall", {0, 0, 5}, {2, 2, 2});
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->distance, 4.0f, 1e-3f);

  wall.transform().SetPosition({0, 0, 8});  // no step in between
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->distance, 7.0f, 1e-3f);
  // The wall's centre is at 8 and its half depth is now 2, so the front face is at 6.
  wall.GetComponent<engine::BoxCollider>()->SetSize({2, 2, 4});
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->distance, 6.0f, 1e-3f);
  // Scale multiplies the size: a depth of 4 halved is 2, which puts the front face at 8 - 1 = 7.
  wall.transform().SetLocalScale({1, 1, 0.5f});
  EXPECT_NEAR(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10)->distance, 7.0f, 1e-3f);

  wall.SetActive(false);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10));
  wall.SetActive(true);
  EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10));
  // The wall stays disabled from here on; the count of zero scene worlds at the end depends on it.
  wall.GetComponent<engine::Collider>()->SetEnabled(false);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 10));

  // A collider on an object that was never active takes no part either.
  SceneObject& hidden = world().CreateObject("Hidden");
  // Deactivated before the collider is added, so the collider never has a live moment.
  hidden.SetActive(false);
  hidden.AddComponent<engine::BoxCollider>();
  // Starts at z = -3 so that the box at the origin would lie ahead of the ray, not around its
  // start.
  EXPECT_FALSE(physics().Raycast({0, 0, -3}, {0, 0, 1}, 10));
  EXPECT_EQ(physics().sceneWorldCount(), 0u);  // nothing live is left, so neither is Bullet's world
}

// Only the transforms that changed since the last query are looked at, but all of what they carry:
// colliders below a moved object and bodies below a moved body follow it.
TEST_F(PhysicsQueryTest, QueriesFollowWhatMovedBelowAMovedObject) {
  SceneObject& rig = world().CreateObject("Rig");
  SceneObject& arm = world().CreateObject("Arm", &rig);
  Box("Hand", {0, 0, 5}, {1, 1, 1}, &arm).GetComponent<engine::Collider>()->isTrigger = true;
  SceneObject& cart = world().CreateObject("Cart");
  cart.AddComponent<engine::Rigidbody>().SetKinematic(true);
  Box("Crate", {3, 0, 5}, {1, 1, 1}, &cart);
  Box("Still", {-3, 0, 5}, {1, 1, 1});
  // Returns -1 for a miss, which no hit can have as its distance, so a lost collider fails the
  // comparison instead of dereferencing an empty result. The rays at x = 0, 3 and -3 each have one
  // box in their path.
  auto distanceTo = [&](glm::vec3 from) {
    const auto hit = physics().Raycast(from, {0, 0, 1}, 20, engine::QueryTriggers::Collide);
    return hit ? hit->distance : -1.0f;
  };
  EXPECT_NEAR(distanceTo({0, 0, 0}), 4.5f, 1e-3f);
  EXPECT_NEAR(distanceTo({3, 0, 0}), 4.5f, 1e-3f);

  // The hand goes from 5 to 7 and the crate from 5 to 9; less the half depth of 0.5 that gives 6.5
  // and 8.5. The third box shows that what did not move stays put.
  rig.transform().SetPosition({0, 0, 2});
  cart.transform().SetPosition({0, 0, 4});
  EXPECT_NEAR(distanceTo({0, 0, 0}), 6.5f, 1e-3f) << "the hand two levels below the rig";
  EXPECT_NEAR(distanceTo({3, 0, 0}), 8.5f, 1e-3f) << "the crate riding on the cart";
  EXPECT_NEAR(distanceTo({-3, 0, 0}), 4.5f, 1e-3f);

  arm.transform().SetParent(nullptr);  // keeps its world pose
  // With no parent the local position is the world position: the arm goes from z = 2 to -1 and the
  // hand, 5 further on, to 4, so its face is at 3.5.
  arm.transform().SetLocalPosition({0, 0, -1});
  EXPECT_NEAR(distanceTo({0, 0, 0}), 3.5f, 1e-3f) << "a branch moved out from under the rig";
  // The arm has left the rig, so moving the rig must no longer carry the hand.
  rig.transform().SetPosition({0, 0, 10});
  EXPECT_NEAR(distanceTo({0, 0, 0}), 3.5f, 1e-3f);

  // Moved in under objects that carried nothing to look at, the branch goes with them from then on.
  SceneObject& carrier = world().CreateObject("Carrier");
  SceneObject& pole = world().CreateObject("Pole", &carrier);
  arm.transform().SetParent(&pole.transform());
  // This query runs between the change of parent and the carrier's move, so the move has to be
  // noticed on its own, through a pole that has no collider.
  EXPECT_NEAR(distanceTo({0, 0, 0}), 3.5f, 1e-3f);
  carrier.transform().SetPosition({0, 0, 2});
  EXPECT_NEAR(distanceTo({0, 0, 0}), 5.5f, 1e-3f) << "the hand below the carrier's pole";
}

// Every collider along the ray, nearest first, each once, with the same rules as Raycast.
TEST_F(PhysicsQueryTest, RaycastAllListsEveryColliderAlongTheRayNearestFirst) {
  // Created out of order, so the result is sorted by distance and not by creation. The front faces
  // are at 2 for the near box, 5.5 for the zone and 8 for the far one; a reach of 5.9 therefore
  // takes in the zone but not the far box.
  Box("Far", {0, 0, 9}, {2, 2, 2});
  Box("Near", {0, 0, 3}, {2, 2, 2});
  Box("Zone", {0, 0, 6}, {2, 2, 1}).GetComponent<engine::Collider>()->isTrigger = true;
  SceneObject& shooter = Box("Shooter", {0, 0, 0}, {1, 1, 1});
  auto names = [&](engine::QueryTriggers triggers, float reach) {
    std::vector<std::string> found;
    std::vector<float> distances;
    for (const engine::RaycastHit& hit :
         physics().RaycastAll({0, 0, 0}, {0, 0, 1}, reach, triggers, &shooter)) {
      found.push_back(hit.object->name());
      distances.push_back(hit.distance);
    }
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    return found;
  };
  EXPECT_EQ(names(engine::QueryTriggers::Ignore, 20), (std::vector<std::string>{"Near", "Far"}));
  EXPECT_EQ(names(engine::QueryTriggers::Collide, 20), (std::vector<std::string>{"Near", "Zone", "Far"}));
  EXPECT_EQ(names(engine::QueryTriggers::Collide, 5.9f), (std::vector<std::string>{"Near", "Zone"}));
  const auto first = physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20, engine::QueryTriggers::Ignore, &shooter);
  ASSERT_FALSE(first.empty());
  EXPECT_NEAR(first[0].distance, 2.0f, 1e-3f);
  ExpectNear(first[0].normal, {0, 0, -1});
  EXPECT_TRUE(physics().RaycastAll({0, 0, 0}, {0, 0, 0}, 20).empty());
  // The log is not cleared in this test, so the count also shows that the valid casts above logged
  // no error.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u) << "a ray without a direction is refused, once";
}

TEST_F(PhysicsQueryTest, ClosestStaticHitSeesOnlyLevelGeometry) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  Box("Crate", {0, 2, 0}, {1, 1, 1}).AddComponent<engine::Rigidbody>().SetUseGravity(false);
  Box("Zone", {0, 4, 0}, {2, 1, 2}).GetComponent<engine::Collider>()->isTrigger = true;

  // The arguments are two end points, not an origin and a direction. On its way down the segment
  // crosses the zone and the crate, and must pass both to reach the floor.
  const engine::StaticHit floor = physics().ClosestStaticHit({0, 10, 0}, {0, -10, 0});
  EXPECT_TRUE(floor.hit);
  ExpectNear(floor.point, {0, 0, 0});
  const engine::StaticHit above =
      physics().ClosestStaticHit({0, 10, 0}, {0, 1, 0});  // stops short of the floor
  EXPECT_FALSE(above.hit);
  // On a miss the point is the segment's end, so a caller can use it without checking `hit`.
  ExpectNear(above.point, {0, 1, 0});
  // At y = 3 the segment runs between the crate's top at 2.5 and the zone's bottom at 3.5.
  const engine::StaticHit clear = physics().ClosestStaticHit({-20, 3, 0}, {20, 3, 0});  // nothing in the way
  EXPECT_FALSE(clear.hit);
  ExpectNear(clear.point, {20, 3, 0});
}

// A segment that ends just inside the floor hits it there, though the point is all but its end; one
// that cannot be made hits nothing and says why.
TEST_F(PhysicsQueryTest, ClosestStaticHitTellsAHitAtTheEndFromNoHit) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  // The floor is met about 99.98% of the way along. The tolerance below is wider than the 0.001
  // between hit and end, so only the flag tells this from a miss.
  const engine::StaticHit atTheEnd = physics().ClosestStaticHit({0, 5, 0}, {0, -1e-3f, 0});
  EXPECT_TRUE(atTheEnd.hit);
  ExpectNear(atTheEnd.point, {0, 0, 0}, 2e-3f);

  log.Clear();
  // Only the start is bad, so the end can still be handed back as the point.
  const engine::StaticHit refused = physics().ClosestStaticHit({kNaN, 5, 0}, {0, -1, 0});
  EXPECT_FALSE(refused.hit);
  ExpectNear(refused.point, {0, -1, 0});
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
  const engine::StaticHit empty = physics().ClosestStaticHit({0, 5, 0}, {0, 5, 0});
  EXPECT_FALSE(empty.hit);
}

TEST_F(PhysicsQueryTest, CapsuleSweepStopsAtWallsNotAtTheGroundItStandsOn) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", {0, 1, 5.5f}, {4, 2, 1});
  SceneObject& character = world().CreateObject("Character");
  character.transform().SetPosition({0, 1, 0});
  character.AddComponent<engine::CapsuleCollider>();  // radius 0.5, height 2: standing on the floor
  character.AddComponent<engine::Rigidbody>().SetKinematic(true);

  // These are the centres of the capsule's end spheres, not its tips: with radius 0.5 it spans y =
  // 0 to 2 and just touches the floor.
  const glm::vec3 feet{0, 0.5f, 0};
  const glm::vec3 head{0, 1.5f, 0};
  const auto hit = physics().CapsuleSweep(feet, head, 0.5f, {0, 0, 1}, 10.0f, &character);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Wall");
  // The wall's face is at z = 5 and the capsule's front is 0.5 ahead of its axis, so it travels
  // 4.5; the contact point is on the face itself.
  EXPECT_NEAR(hit->distance, 4.5f, 0.02f);
  ExpectNear(hit->normal, {0, 0, -1}, 0.02f);
  EXPECT_NEAR(hit->point.z, 5.0f, 0.02f);

  EXPECT_FALSE(physics().CapsuleSweep(feet, head, 0.5f, {0, 0, 1}, 4.0f, &character));
  // Without `ignore` it starts inside its own capsule, which is not reported either.
  EXPECT_EQ(physics().CapsuleSweep(feet, head, 0.5f, {0, 0, 1}, 10.0f)->object->name(), "Wall");
}

struct BadValueCase {
  const char* name;
  // Gets an object at y = 2 that has no components yet, and the physics world for the cases that
  // query or sync.
  std::function<void(SceneObject&, engine::PhysicsWorld&)> act;
  friend void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsBadValueTest : public PhysicsQueryTest, public testing::WithParamInterface<BadValueCase> {};

// Each bad value gives one error line, whatever follows; Bullet is never handed it.
TEST_P(PhysicsBadValueTest, LogsOneErrorAndCarriesOn) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& thing = world().CreateObject("Thing");
  thing.transform().SetPosition({0, 2, 0});
  // Only errors from the action onwards count.
  log.Clear();
  GetParam().act(thing, physics());
  Tick(60);
  // Steps and queries both go over the colliders, so a bad value that was not remembered as
  // reported would log again here or in the frames after.
  physics().Raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  Tick(60);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u)
      << testing::PrintToString(log.texts(engine::Log::Level::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsBadValueTest,
    testing::Values(BadValueCase{"FlatBox",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   // Two of the three sizes are bad, and still only one line is
                                   // expected.
                                   o.AddComponent<engine::BoxCollider>().size = {0, 1, -1};
                                   o.AddComponent<engine::Rigidbody>();
                                 }},
                    BadValueCase{"NegativeRadius",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.AddComponent<engine::SphereCollider>().SetRadius(-1);
                                 }},
                    BadValueCase{"HugeBall",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.AddComponent<engine::SphereCollider>().radius = 1e9f;
                                   o.AddComponent<engine::Rigidbody>();
                                 }},
                    BadValueCase{"CapsuleAxisOutOfRange",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.AddComponent<engine::CapsuleCollider>().SetDirection(5);
                                 }},
                    BadValueCase{"NaNCenter",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.AddComponent<engine::BoxCollider>().SetCenter({kNaN, 0, 0});
                                 }},
                    BadValueCase{"NegativeMass",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.AddComponent<engine::BoxCollider>();
                                   o.AddComponent<engine::Rigidbody>().SetMass(-5);
                                 }},
                    BadValueCase{"NaNPositionOfLevelGeometry",
                                 [](SceneObject& o, engine::PhysicsWorld& physics) {
                                   o.AddComponent<engine::BoxCollider>();
                                   // Brings the collider in at a good position first, so the NaN
                                   // arrives as a move of existing geometry. The next case sets it
                                   // before the collider is added.
                                   physics.Sync();
                                   o.transform().SetPosition({kNaN, 0, 0});
                                 }},
                    BadValueCase{"NaNPositionOfABody",
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.transform().SetPosition({0, kNaN, 0});
                                   o.AddComponent<engine::BoxCollider>();
                                   o.AddComponent<engine::Rigidbody>();
                                 }},
                    BadValueCase{"NaNVelocityOfAZeroScaleBall",  // a zero scale is fine: a tiny ball
                                 [](SceneObject& o, engine::PhysicsWorld&) {
                                   o.transform().SetLocalScale({0, 0, 0});
                                   o.AddComponent<engine::SphereCollider>();
                                   // The zero scale must add no error of its own; the one line
                                   // counted is the velocity's.
                                   o.AddComponent<engine::Rigidbody>().SetVelocity({kNaN, 0, 0});
                                 }},
                    BadValueCase{"NaNRay",
                                 [](SceneObject&, engine::PhysicsWorld& physics) {
                                   EXPECT_FALSE(physics.Raycast({kNaN, 0, 0}, {0, -1, 0}, 10.0f));
                                 }},
                    BadValueCase{"RayFromFarOutTheWorld",
                                 [](SceneObject&, engine::PhysicsWorld& physics) {
                                   // Finite but far too large, so a check for NaN and infinity
                                   // alone would not refuse it.
                                   EXPECT_FALSE(physics.Raycast({1e9f, 0, 0}, {-1, 0, 0}, 10.0f));
                                 }},
                    BadValueCase{
                        "SweepWithoutRadius",
                        [](SceneObject&, engine::PhysicsWorld& physics) {
                          EXPECT_FALSE(physics.CapsuleSweep({0, 1, 0}, {0, 2, 0}, 0.0f, {1, 0, 0}, 5.0f));
                        }}),
    CaseName());

}  // namespace
