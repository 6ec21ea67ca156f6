#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "support/CaseName.hpp"
#include "support/Near.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::Ref;
using engine::SceneObject;

// Keeps every contact and trigger callback its object receives; an optional action runs on contact.
class ContactProbe : public engine::Behaviour {
 public:
  std::vector<engine::Contact> contacts;
  std::vector<Ref<engine::Collider>> triggers;
  std::function<void(ContactProbe&, const engine::Contact&)> onContact;

  static void Describe(engine::TypeBuilder<ContactProbe, engine::Behaviour>&) {}

 protected:
  void OnContactBegin(const engine::Contact& contact) override {
    contacts.push_back(contact);
    if (onContact) onContact(*this, contact);
  }
  void OnTriggerBegin(engine::Collider& other) override { triggers.emplace_back(other); }
};

// The names of the colliders' objects, sorted.
std::vector<std::string> Names(const std::vector<Ref<engine::Collider>>& colliders) {
  std::vector<std::string> names;
  for (const auto& collider : colliders)
    names.push_back(collider ? collider->sceneObject().name() : "(gone)");
  std::sort(names.begin(), names.end());
  return names;
}

SceneObject& MakeBox(engine::World& world, const char* name, glm::vec3 position, glm::vec3 size,
                     SceneObject* parent = nullptr) {
  SceneObject& object = world.CreateObject(name, parent);
  object.transform().SetPosition(position);
  object.AddComponent<engine::BoxCollider>().size = size;
  return object;
}

// Level ground whose top face is at y = 0.
SceneObject& MakeGround(engine::World& world) {
  SceneObject& ground = MakeBox(world, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  ground.SetTag("Envoirnment");
  return ground;
}

class PhysicsContactTest : public WorldTest {
 protected:
  engine::PhysicsWorld& physics() { return world().Get<engine::PhysicsWorld>(); }
};

TEST_F(PhysicsContactTest, BodyAddedToAColliderFallsOntoTheGroundAndReportsItOnce) {
  SceneObject& ground = MakeGround(world());
  ContactProbe& groundProbe = ground.AddComponent<ContactProbe>();
  SceneObject& ship = MakeBox(world(), "Ship", {0, 5, 0}, {2, 1, 3});
  ContactProbe& probe = ship.AddComponent<ContactProbe>();

  Tick(30);  // without a body it is level geometry, like the ground: it stays and touches nothing
  EXPECT_EQ(ship.transform().position(), glm::vec3(0, 5, 0));

  auto& body = ship.AddComponent<engine::Rigidbody>();
  body.SetMass(500.0f);
  Tick(120);

  ASSERT_EQ(probe.contacts.size(), 1u);
  const engine::Contact& contact = probe.contacts[0];
  ASSERT_TRUE(contact.other);
  EXPECT_EQ(contact.other->tag(), "Envoirnment");
  EXPECT_EQ(contact.otherCollider.Get(), ground.GetComponent<engine::Collider>());
  EXPECT_EQ(contact.thisCollider.Get(), ship.GetComponent<engine::Collider>());
  ExpectNear(contact.normal, {0, 1, 0}, 1e-3f);
  EXPECT_NEAR(contact.point.y, 0.0f, 0.1f);  // it sank in a little in the step it landed
  EXPECT_LT(std::abs(contact.point.x), 1.01f);

  ASSERT_EQ(groundProbe.contacts.size(), 1u);
  EXPECT_EQ(groundProbe.contacts[0].other.Get(), &ship);
  ExpectNear(groundProbe.contacts[0].normal, {0, -1, 0}, 1e-3f);

  ExpectNear(ship.transform().position(), {0, 0.5f, 0}, 0.02f);
  Tick(300);  // resting on it is not a new contact
  EXPECT_EQ(probe.contacts.size(), 1u);
  EXPECT_EQ(groundProbe.contacts.size(), 1u);
}

TEST_F(PhysicsContactTest, NothingMovesOrTouchesWhileTimeStands) {
  MakeGround(world());
  SceneObject& ship = MakeBox(world(), "Ship", {0, 0.6f, 0}, {1, 1, 1});
  ContactProbe& probe = ship.AddComponent<ContactProbe>();
  ship.AddComponent<engine::Rigidbody>();
  world().time().SetTimeScale(0.0f);
  Tick(60);
  EXPECT_EQ(ship.transform().position(), glm::vec3(0, 0.6f, 0));
  EXPECT_TRUE(probe.contacts.empty());

  world().time().SetTimeScale(1.0f);
  Tick(30);
  EXPECT_EQ(probe.contacts.size(), 1u);
  EXPECT_LT(ship.transform().position().y, 0.6f);
}

TEST_F(PhysicsContactTest, BodySettingsTakeEffectInFlight) {
  MakeGround(world());
  SceneObject& crate = MakeBox(world(), "Crate", {0, 10, 0}, {1, 1, 1});
  auto& body = crate.AddComponent<engine::Rigidbody>();
  Tick(30);
  const float caught = crate.transform().position().y;
  ASSERT_LT(caught, 10.0f);

  body.SetKinematic(true);  // held where it is, and moved only by its transform
  Tick(30);
  EXPECT_EQ(crate.transform().position().y, caught);
  crate.transform().SetPosition({0, 5, 0});
  Tick(3);
  EXPECT_EQ(crate.transform().position().y, 5.0f);

  body.SetKinematic(false);
  body.SetMass(3.0f);
  body.SetUseGravity(false);  // floats, still
  Tick(30);
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-4f);

  body.SetUseGravity(true);
  body.SetEnabled(false);  // without its body the crate is level geometry where it is
  Tick(30);
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-4f);
  body.SetEnabled(true);
  Tick(120);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// A body the simulation moved is teleported by setting its transform, even to exactly where it was
// before the simulation moved it; a trigger riding on it goes along.
TEST_F(PhysicsContactTest, ABodyPutBackWhereItStartedGoesThere) {
  MakeGround(world());
  SceneObject& crate = MakeBox(world(), "Crate", {0, 5, 0}, {1, 1, 1});
  auto& body = crate.AddComponent<engine::Rigidbody>();
  SceneObject& sensor = world().CreateObject("Sensor", &crate);
  auto& sensorCollider = sensor.AddComponent<engine::SphereCollider>();
  sensorCollider.radius = 0.2f;
  sensorCollider.isTrigger = true;
  sensor.transform().SetLocalPosition({3, 0, 0});
  Tick(20);
  ASSERT_LT(crate.transform().position().y, 4.5f);
  const auto fallen = physics().Raycast({3, 10, 0}, {0, -1, 0}, 20.0f, engine::QueryTriggers::Collide);
  ASSERT_TRUE(fallen);
  EXPECT_NEAR(fallen->distance, 10.0f - (crate.transform().position().y + 0.2f), 1e-3f);

  crate.transform().SetPositionAndRotation({0, 5, 0}, engine::kIdentity);
  body.SetVelocity({0, 0, 0});
  const auto top = physics().Raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(top);
  EXPECT_NEAR(top->distance, 4.5f, 1e-3f);
  const auto ball = physics().Raycast({3, 10, 0}, {0, -1, 0}, 20.0f, engine::QueryTriggers::Collide);
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->collider.Get(), &sensorCollider);
  EXPECT_NEAR(ball->distance, 4.8f, 1e-3f);
  Tick();
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 0.01f);
}

TEST_F(PhysicsContactTest, TriggersReportOverlapsToBothSidesAndDoNotCollide) {
  SceneObject& zone = MakeBox(world(), "Zone", {0, 0, 0}, {2, 2, 2});
  zone.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  ContactProbe& zoneProbe = zone.AddComponent<ContactProbe>();
  // Level geometry inside a trigger without a body is not reported: neither side has a body.
  MakeBox(world(), "Pillar", {0, 0, 0}, {0.5f, 0.5f, 0.5f});

  SceneObject& ball = world().CreateObject("Ball");
  ball.transform().SetPosition({0, 3, 0});
  ball.AddComponent<engine::SphereCollider>().radius = 0.25f;
  ball.AddComponent<engine::Rigidbody>();
  ContactProbe& ballProbe = ball.AddComponent<ContactProbe>();

  // The cart passes through the zone beside the pillar, and through a post outside it. A trigger on a
  // child of the cart moves with it.
  MakeBox(world(), "Post", {2, 0, 0.7f}, {0.5f, 0.5f, 0.5f});
  SceneObject& cart = MakeBox(world(), "Cart", {-5, 0, 0.7f}, {0.5f, 0.5f, 0.5f});
  cart.AddComponent<engine::Rigidbody>().SetKinematic(true);
  ContactProbe& cartProbe = cart.AddComponent<ContactProbe>();
  SceneObject& sensor = world().CreateObject("Sensor", &cart);
  sensor.transform().SetLocalPosition({0, 0, 0});
  auto& sensorCollider = sensor.AddComponent<engine::SphereCollider>();
  sensorCollider.radius = 0.3f;
  sensorCollider.isTrigger = true;

  for (int frame = 0; frame < 120; ++frame) {
    cart.transform().Translate({0.1f, 0, 0});  // a kinematic body follows its transform
    Tick();
  }

  EXPECT_EQ(Names(zoneProbe.triggers), (std::vector<std::string>{"Ball", "Cart", "Sensor"}));
  EXPECT_EQ(Names(ballProbe.triggers), (std::vector<std::string>{"Zone"}));
  // The body's object hears of its child's trigger too: the sensor met the zone and the post.
  EXPECT_EQ(Names(cartProbe.triggers), (std::vector<std::string>{"Post", "Zone", "Zone"}));
  EXPECT_TRUE(zoneProbe.contacts.empty());
  // The ball fell through the zone onto the pillar; the kinematic cart met the post without a contact.
  ASSERT_EQ(ballProbe.contacts.size(), 1u);
  EXPECT_EQ(ballProbe.contacts[0].other->name(), "Pillar");
  EXPECT_TRUE(cartProbe.contacts.empty());
}

TEST_F(PhysicsContactTest, EachSceneHasAWorldOfItsOwn) {
  MakeGround(world());
  engine::Scene& second = world().CreateScene("Second");
  SceneObject& ball = world().CreateObjectIn(second, "Ball");
  ball.transform().SetPosition({0, 2, 0});
  ball.AddComponent<engine::SphereCollider>();
  ball.AddComponent<engine::Rigidbody>();
  SceneObject& shelf = world().CreateObjectIn(second, "Shelf");
  shelf.transform().SetPosition({5, 1, 0});
  shelf.AddComponent<engine::BoxCollider>();

  Tick(60);
  EXPECT_EQ(physics().sceneWorldCount(), 2u);
  EXPECT_LT(ball.transform().position().y, -1.0f);  // the other scene's ground is not there for it
  // Queries look at every scene; the nearest hit wins.
  EXPECT_EQ(physics().Raycast({5, 5, 0}, {0, -1, 0}, 10)->object->name(), "Shelf");
  EXPECT_EQ(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10)->object->name(), "Ground");

  // A persistent object keeps its body, in the persistent scene's world.
  world().MakePersistent(ball);
  auto& body = *ball.GetComponent<engine::Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, 0});
  ball.transform().SetPosition({0, 3, 0});  // a teleport
  physics().Sync();
  EXPECT_EQ(physics().sceneWorldCount(), 3u);
  world().UnloadScene(second);
  EXPECT_EQ(physics().sceneWorldCount(), 2u);
  Tick(10);
  EXPECT_NEAR(ball.transform().position().y, 3.0f, 1e-3f);
}

TEST_F(PhysicsContactTest, CollidersOnChildrenMoveWithABodyAddedLater) {
  MakeGround(world());
  SceneObject& ship = MakeBox(world(), "Ship", {0, 4, 0}, {1, 1, 1});
  SceneObject& wing = MakeBox(world(), "Wing", {2, 4, 0}, {3, 0.2f, 1}, &ship);
  auto* wingCollider = wing.GetComponent<engine::Collider>();
  EXPECT_EQ(wingCollider->attachedRigidbody(), nullptr);

  auto& body = ship.AddComponent<engine::Rigidbody>();
  Tick(120);
  EXPECT_EQ(wingCollider->attachedRigidbody(), &body);
  EXPECT_LT(ship.transform().position().y, 1.0f);

  // The wing came down with the ship: a ray where it was finds nothing; one where it is now finds it.
  const glm::vec3 wingNow = wing.transform().position();
  EXPECT_FALSE(physics().Raycast({2, 10, 0}, {0, -1, 0}, 5.0f));
  const auto hit = physics().Raycast(wingNow + glm::vec3(0.5f, 3, 0), {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), wingCollider);
  EXPECT_EQ(hit->object.Get(), &ship);  // the body's object

  // Without the body the wing is level geometry again, where the ship left it.
  engine::DestroyImmediate(body);
  EXPECT_EQ(wingCollider->attachedRigidbody(), nullptr);
  const auto still = physics().Raycast(wingNow + glm::vec3(0.5f, 3, 0), {0, -1, 0}, 10.0f);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->object.Get(), &wing);
}

TEST_F(PhysicsContactTest, AColliderPutUnderABodyBecomesOneOfItsParts) {
  SceneObject& cart = MakeBox(world(), "Cart", {0, 0, 0}, {1, 1, 1});
  auto& body = cart.AddComponent<engine::Rigidbody>();
  body.SetKinematic(true);
  SceneObject& crate = MakeBox(world(), "Crate", {0, 0, 3}, {1, 1, 1});
  Tick(3);
  EXPECT_EQ(crate.GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);

  crate.transform().SetParent(&cart.transform());
  Tick(3);  // a change of parent is noticed at the next step
  EXPECT_EQ(crate.GetComponent<engine::Collider>()->attachedRigidbody(), &body);
  cart.transform().SetPosition({10, 0, 0});
  const auto hit = physics().Raycast({10, 5, 3}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->sceneObject().name(), "Crate");
  EXPECT_EQ(hit->object.Get(), &cart);
  EXPECT_FALSE(physics().Raycast({0, 5, 3}, {0, -1, 0}, 10.0f));
}

// A body asleep on the ground keeps touching it without a word while others land on it, and wakes
// to fall when the ground goes.
TEST_F(PhysicsContactTest, ASleepingBodyKeepsItsContactsUntilWhatHoldsItGoes) {
  SceneObject& ground = MakeGround(world());
  SceneObject& lower = MakeBox(world(), "Lower", {0, 0.55f, 0}, {1, 1, 1});
  lower.AddComponent<engine::Rigidbody>();
  ContactProbe& lowerProbe = lower.AddComponent<ContactProbe>();
  Tick(240);  // long enough to fall asleep
  ASSERT_EQ(lowerProbe.contacts.size(), 1u);

  SceneObject& upper = MakeBox(world(), "Upper", {0, 2, 0}, {1, 1, 1});
  upper.AddComponent<engine::Rigidbody>();
  ContactProbe& upperProbe = upper.AddComponent<ContactProbe>();
  Tick(240);
  ASSERT_EQ(lowerProbe.contacts.size(), 2u);
  EXPECT_EQ(lowerProbe.contacts[1].other.Get(), &upper);
  ASSERT_EQ(upperProbe.contacts.size(), 1u);
  EXPECT_EQ(upperProbe.contacts[0].other.Get(), &lower);
  EXPECT_NEAR(upper.transform().position().y, 1.5f, 0.03f);

  ground.GetComponent<engine::Collider>()->SetEnabled(false);
  Tick(30);
  EXPECT_LT(lower.transform().position().y, 0.0f);
  EXPECT_LT(upper.transform().position().y, 1.0f);
  EXPECT_EQ(lowerProbe.contacts.size(), 2u);
  EXPECT_EQ(upperProbe.contacts.size(), 1u);
}

// A kinematic body below a dynamic one follows it as the simulation moves it; so do the queries.
TEST_F(PhysicsContactTest, AKinematicBodyBelowAFallingOneFollowsIt) {
  MakeGround(world());
  SceneObject& crate = MakeBox(world(), "Crate", {0, 5, 0}, {1, 1, 1});
  crate.AddComponent<engine::Rigidbody>();
  SceneObject& lamp = MakeBox(world(), "Lamp", {3, 5, 0}, {0.5f, 0.5f, 0.5f}, &crate);
  lamp.AddComponent<engine::Rigidbody>().SetKinematic(true);
  Tick(20);
  const float y = crate.transform().position().y;
  ASSERT_LT(y, 4.5f);
  const auto hit = physics().Raycast({3, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.Get(), &lamp);
  EXPECT_NEAR(hit->distance, 10.0f - (y + 0.25f), 1e-3f);
}

// The body a collider moves with is known as soon as either is added, taken away or moved under the
// other, without waiting for a step; and the physics world agrees at once.
TEST_F(PhysicsContactTest, AttachedRigidbodyIsRightAtOnce) {
  SceneObject& ship = MakeBox(world(), "Ship", {0, 4, 0}, {1, 1, 1});
  SceneObject& wing = MakeBox(world(), "Wing", {2, 4, 0}, {1, 1, 1}, &ship);
  Tick();  // both are level geometry
  auto* shipCollider = ship.GetComponent<engine::Collider>();
  auto* wingCollider = wing.GetComponent<engine::Collider>();

  auto& shipBody = ship.AddComponent<engine::Rigidbody>();
  EXPECT_EQ(shipCollider->attachedRigidbody(), &shipBody);
  EXPECT_EQ(wingCollider->attachedRigidbody(), &shipBody);

  SceneObject& flap = MakeBox(world(), "Flap", {4, 4, 0}, {1, 1, 1}, &wing);
  auto* flapCollider = flap.GetComponent<engine::Collider>();
  EXPECT_EQ(flapCollider->attachedRigidbody(), &shipBody);

  // A body below takes over the colliders on and below its object, and gives them back when it goes.
  auto& wingBody = wing.AddComponent<engine::Rigidbody>();
  EXPECT_EQ(wingCollider->attachedRigidbody(), &wingBody);
  EXPECT_EQ(flapCollider->attachedRigidbody(), &wingBody);
  EXPECT_EQ(shipCollider->attachedRigidbody(), &shipBody);
  wingBody.SetEnabled(false);
  EXPECT_EQ(wingCollider->attachedRigidbody(), &shipBody);
  EXPECT_EQ(flapCollider->attachedRigidbody(), &shipBody);

  SceneObject& crate = MakeBox(world(), "Crate", {0, 4, 6}, {1, 1, 1});
  EXPECT_EQ(crate.GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
  crate.transform().SetParent(&ship.transform());
  EXPECT_EQ(crate.GetComponent<engine::Collider>()->attachedRigidbody(), &shipBody);
  crate.transform().SetParent(nullptr);
  EXPECT_EQ(crate.GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);

  const auto hit = physics().Raycast({4, 10, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider.Get(), flapCollider);
  EXPECT_EQ(hit->object.Get(), &ship);
  shipBody.SetEnabled(false);
  EXPECT_EQ(flapCollider->attachedRigidbody(), nullptr);
  EXPECT_EQ(physics().Raycast({4, 10, 0}, {0, -1, 0}, 10.0f)->object.Get(), &flap);
}

// A box rests on the ground inside a trigger zone; then one of the three colliders turns from solid
// into a trigger or back while they still overlap.
struct KindChangeCase {
  const char* name;
  const char* changed;  // "Ground", "Zone" or "Box"
  int settleFrames;     // 60: landed and awake; 240: asleep
  bool bySetter;        // or by writing the field, noticed at the next step
  friend void PrintTo(const KindChangeCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsKindChangeTest : public PhysicsContactTest,
                              public testing::WithParamInterface<KindChangeCase> {};

TEST_P(PhysicsKindChangeTest, ATouchGoingOnUnderTheNewKindBeginsAnew) {
  const KindChangeCase& c = GetParam();
  SceneObject& ground = MakeGround(world());
  SceneObject& zone = MakeBox(world(), "Zone", {0, 0.5f, 0}, {3, 3, 3});
  zone.GetComponent<engine::Collider>()->isTrigger = true;
  SceneObject& box = MakeBox(world(), "Box", {0, 0.55f, 0}, {1, 1, 1});
  box.AddComponent<engine::Rigidbody>();
  ContactProbe& probe = box.AddComponent<ContactProbe>();
  Tick(c.settleFrames);
  ASSERT_EQ(probe.contacts.size(), 1u);
  EXPECT_EQ(probe.contacts[0].other.Get(), &ground);
  EXPECT_EQ(Names(probe.triggers), (std::vector<std::string>{"Zone"}));

  SceneObject& changed = std::string(c.changed) == "Ground" ? ground
                         : std::string(c.changed) == "Zone" ? zone
                                                            : box;
  auto& collider = *changed.GetComponent<engine::Collider>();
  const bool trigger = !collider.isTrigger;
  if (c.bySetter) {
    collider.SetIsTrigger(trigger);
  } else {
    collider.isTrigger = trigger;
  }
  Tick(30);

  if (&changed == &zone) {
    // The zone turned solid around the box: a contact, and the box is pushed out.
    ASSERT_EQ(probe.contacts.size(), 2u);
    EXPECT_EQ(probe.contacts[1].other.Get(), &zone);
    EXPECT_EQ(Names(probe.triggers), (std::vector<std::string>{"Zone"}));
  } else {
    // The ground, or the box itself, no longer holds the box up: it falls, and the overlap with the
    // ground is a trigger's now. The zone it was already in is not reported again unless the box's
    // own collider changed kind.
    EXPECT_LT(box.transform().position().y, 0.0f);
    EXPECT_EQ(probe.contacts.size(), 1u);
    const std::vector<std::string> expected = &changed == &box
                                                  ? std::vector<std::string>{"Ground", "Zone", "Zone"}
                                                  : std::vector<std::string>{"Ground", "Zone"};
    EXPECT_EQ(Names(probe.triggers), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsKindChangeTest,
    testing::Values(KindChangeCase{"GroundTurnsTriggerUnderAWakingBox", "Ground", 60, true},
                    KindChangeCase{"GroundTurnsTriggerUnderASleepingBox", "Ground", 240, true},
                    KindChangeCase{"GroundFieldWrittenUnderASleepingBox", "Ground", 240, false},
                    KindChangeCase{"ZoneTurnsSolidAroundAWakingBox", "Zone", 60, true},
                    KindChangeCase{"ZoneTurnsSolidAroundASleepingBox", "Zone", 240, true},
                    KindChangeCase{"BoxTurnsTriggerOnTheGround", "Box", 60, true},
                    KindChangeCase{"BoxTurnsTriggerWhileAsleep", "Box", 240, false}),
    CaseName());

struct DestroyCase {
  const char* name;
  bool byTheGround;  // the other side destroys the ship, instead of the ship itself
  bool immediate;
  friend void PrintTo(const DestroyCase& c, std::ostream* out) { *out << c.name; }
};

class PhysicsDestroyTest : public PhysicsContactTest, public testing::WithParamInterface<DestroyCase> {};

TEST_P(PhysicsDestroyTest, DestroyingABodyInItsContactIsSafe) {
  SceneObject& ground = MakeGround(world());
  ContactProbe& groundProbe = ground.AddComponent<ContactProbe>();
  SceneObject& ship = MakeBox(world(), "Ship", {0, 1, 0}, {1, 1, 1});
  ship.AddComponent<engine::Rigidbody>();
  ContactProbe& shipProbe = ship.AddComponent<ContactProbe>();
  // A second body lands beside it at the same moment and must be untouched by the destruction.
  SceneObject& crate = MakeBox(world(), "Crate", {3, 1, 0}, {1, 1, 1});
  crate.AddComponent<engine::Rigidbody>();

  const bool immediate = GetParam().immediate;
  auto destroyShip = [immediate](ContactProbe&, const engine::Contact& contact) {
    SceneObject& target = contact.thisCollider->sceneObject().name() == "Ship"
                              ? contact.thisCollider->sceneObject()
                              : *contact.other;
    if (target.name() != "Ship") return;
    if (immediate) {
      engine::DestroyImmediate(target);
    } else {
      engine::Destroy(target);
    }
  };
  (GetParam().byTheGround ? groundProbe.onContact : shipProbe.onContact) = destroyShip;
  const Ref<SceneObject> shipRef(ship);

  Tick(90);
  EXPECT_FALSE(shipRef);
  EXPECT_EQ(groundProbe.contacts.size(), 2u);  // ship and crate
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  const auto hit = physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.Get(), &ground);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsDestroyTest,
                         testing::Values(DestroyCase{"ItselfAtTheEndOfTheFrame", false, false},
                                         DestroyCase{"ItselfAtOnce", false, true},
                                         DestroyCase{"ByTheOtherSideAtTheEndOfTheFrame", true, false},
                                         DestroyCase{"ByTheOtherSideAtOnce", true, true}),
                         CaseName());

// A pile of tumbling boxes, run for a few seconds; the poses it ends in.
std::vector<glm::vec3> RunPile(engine::World& world) {
  world.CreateObject("Ground").AddComponent<engine::BoxCollider>().size = {20, 1, 20};
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    SceneObject& box = world.CreateObject("Box");
    box.transform().SetPosition(
        {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f});
    box.transform().SetEulerAngles({10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 0});
    box.AddComponent<engine::BoxCollider>();
    box.AddComponent<engine::Rigidbody>().mass = 1.0f + static_cast<float>(i);
    boxes.push_back(&box);
  }
  world.RunFor(3.0f);
  std::vector<glm::vec3> poses;
  for (SceneObject* box : boxes) {
    poses.push_back(box->transform().position());
    poses.push_back(box->transform().eulerAngles());
  }
  return poses;
}

TEST_F(PhysicsContactTest, ResultsRepeatExactlyForTheSameFrames) {
  const std::vector<glm::vec3> first = RunPile(world());
  TempDir otherFolder;
  engine::World other(OptionsFor(otherFolder));
  EXPECT_EQ(RunPile(other), first);
}

}  // namespace
