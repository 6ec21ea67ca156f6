/*
 * Checks how characters lose health, die, revive and take hits. Damage enters through OnHit, Deal
 * or DeliverHit; the last starts at the struck object and reaches a health directly, through its
 * parents, or through a body part that scales the damage. Reaching 0 publishes OnDead once, and
 * only a revival makes another death possible. DeathListener stands in for a subscriber, and the
 * hit-box fixture builds a small character whose parts share one health.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/scene/Instantiate.hpp"
#include "engine/scene/Subscription.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/DeliverHit.hpp"
#include "support/CaseName.hpp"
#include "support/WorldTest.hpp"

namespace {

using shooter::CharacterHealth;
using shooter::Hit;

// Listens to the death notification of the health on its own object the way the game's relays do:
// subscribed while enabled. Optionally unsubscribes itself inside the notification.
class DeathListener : public engine::Behaviour {
 public:
  int deaths = 0;
  bool leaveOnDeath = false;
  // Starts at a value no health takes here, so a notification that never came cannot pass for one
  // that saw 0.
  float healthSeen = -1.0f;

  static void Describe(engine::TypeBuilder<DeathListener, engine::Behaviour>&) {}

 protected:
  // Reads the health from its own object, so the CharacterHealth has to be added before the
  // listener; the tests keep that order.
  void OnCreate() override {
    health_ = GetComponent<CharacterHealth>();
    death_.Follow(health_->OnDead, &DeathListener::OnDeadHandler);
  }

 private:
  void OnDeadHandler() {
    ++deaths;
    // Copied inside the notification, because a look at the health afterwards could not tell
    // whether it was lowered before or after subscribers were called.
    healthSeen = health_->Health;
    if (leaveOnDeath) death_.Unfollow();
  }
  engine::Ref<CharacterHealth> health_;
  engine::Subscription death_{*this};
};

Hit HitOf(float damage) {
  Hit hit;
  hit.damage = damage;
  return hit;
}

// One way of dealing damage. The same test body runs with each, so all of them have to agree on
// when a character dies.
struct DamageCase {
  const char* name;
  std::function<void(CharacterHealth&, float)> damage;
  // GoogleTest finds this by name and prints the case name in its messages instead of the raw
  // bytes of the struct.
  friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DeathNotificationTest : public WorldTest, public testing::WithParamInterface<DamageCase> {};

// With 100 health the first 60 leaves 40, and the second would give -20 but stops at 0 and kills.
// The later write of 50 followed by another 60 would cross 0 again, yet the count stays at 1:
// being dead is a state of its own, not a reading of Health.
TEST_P(DeathNotificationTest, IsRaisedOnceHoweverManyHitsFollow) {
  engine::SceneObject& robot = world().CreateObject("Robot");
  auto& health = robot.AddComponent<CharacterHealth>();
  auto& listener = robot.AddComponent<DeathListener>();
  ASSERT_EQ(health.Health, 100.0f);

  GetParam().damage(health, 60.0f);
  EXPECT_EQ(health.Health, 40.0f);
  EXPECT_EQ(listener.deaths, 0);
  GetParam().damage(health, 60.0f);
  EXPECT_EQ(listener.deaths, 1);
  EXPECT_EQ(listener.healthSeen, 0.0f);  // never below 0, already lowered when subscribers hear
  EXPECT_TRUE(health.IsDead());
  for (int i = 0; i < 5; ++i)
    GetParam().damage(health, 10.0f);
  health.Health = 50.0f;  // written back by code: still dead
  GetParam().damage(health, 60.0f);
  EXPECT_EQ(listener.deaths, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DeathNotificationTest,
    testing::Values(DamageCase{"Hit", [](CharacterHealth& h, float d) { h.OnHit(HitOf(d)); }},
                    DamageCase{"DamageByCode", [](CharacterHealth& h, float d) { h.Deal(d); }},
                    DamageCase{"Delivered",
                               [](CharacterHealth& h, float d) {
                                 // Has to be read before the hit: the killing blow is still taken
                                 // although the character is dead by the time DeliverHit returns.
                                 const bool alive = !h.IsDead();
                                 EXPECT_EQ(shooter::DeliverHit(h.sceneObject(), HitOf(d)), alive)
                                     << "taken only while the character lives";
                               }}),
    CaseName());

class CharacterHealthTest : public WorldTest {};

// Two listeners follow one health, and the first added drops out while OnDead is being published.
TEST_F(CharacterHealthTest, SubscriberLeavingInsideTheNotificationIsNotCalledAgain) {
  engine::SceneObject& boss = world().CreateObject("Boss");
  auto& health = boss.AddComponent<CharacterHealth>();
  auto& leaving = boss.AddComponent<DeathListener>();
  leaving.leaveOnDeath = true;
  auto& staying = boss.AddComponent<DeathListener>();

  health.Deal(999.0f);
  EXPECT_EQ(leaving.deaths, 1);
  EXPECT_EQ(staying.deaths, 1);  // the removal inside the publication skips no one else

  health.Revive(30.0f);
  EXPECT_FALSE(health.IsDead());
  // Damage equal to the remaining health is enough to kill: 30 - 30 is 0.
  health.Deal(30.0f);
  EXPECT_EQ(leaving.deaths, 1);
  EXPECT_EQ(staying.deaths, 2);  // a revived character's next death is told again

  leaving.SetEnabled(false);  // removing a handler that is gone already is harmless
  staying.SetEnabled(false);
  health.Revive(10.0f);
  health.Deal(10.0f);
  EXPECT_EQ(staying.deaths, 2);  // unsubscribed when disabled
}

TEST_F(CharacterHealthTest, HealthStartsAtMaxHealthUnlessGiven) {
  // The original lives in the template store and the assertions look at copies of it, since it is
  // the copy whose starting health matters.
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "Tower");
  auto& authored = original.AddComponent<CharacterHealth>();
  authored.MaxHealth = 40.0f;
  EXPECT_EQ(engine::Instantiate(original).GetComponent<CharacterHealth>()->Health, 40.0f);

  // A written value wins over MaxHealth: the copy starts at 25 although its maximum is still 40.
  authored.Health = 25.0f;
  EXPECT_EQ(engine::Instantiate(original).GetComponent<CharacterHealth>()->Health, 25.0f);
}

TEST_F(CharacterHealthTest, ReviveOutsideTheRangeIsRefused) {
  auto& health = world().CreateObject("Robot").AddComponent<CharacterHealth>();
  health.Deal(100.0f);
  // A revival needs more than 0 and no more than the maximum, 100 here. Both calls lie just
  // outside that range, so each leaves the character dead and logs a warning.
  health.Revive(0.0f);
  health.Revive(101.0f);
  EXPECT_TRUE(health.IsDead());
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 2u);
}

// A character with a head hit box below its root, as a hit-box rig builds it.
class HitDeliveryTest : public WorldTest {
 protected:
  // Fields are built in the order they are declared, and this order matters: the parents come
  // before their children, and the health is on the root before the relay on the head looks for
  // one above it.
  engine::SceneObject& root = world().CreateObject("Player");
  CharacterHealth& health = root.AddComponent<CharacterHealth>();
  engine::SceneObject& bone = world().CreateObject("Neck", &root);
  engine::SceneObject& head = world().CreateObject("HitBox", &bone);
  // The lambda lets the scale be set while the reference is being bound, so every test of the
  // fixture starts with a relay that multiplies damage by 5.
  shooter::BodyPartHealth& relay = [this]() -> shooter::BodyPartHealth& {
    auto& added = head.AddComponent<shooter::BodyPartHealth>();
    added.DamageScale = 5.0f;
    return added;
  }();
  // Hangs on the same bone as the head but has no relay, so it shows what happens to hits on an
  // ordinary child.
  engine::SceneObject& gun = world().CreateObject("Gun", &bone);
};

TEST_F(HitDeliveryTest, BodyPartPassesScaledHitsToTheHealthFoundInItsParents) {
  EXPECT_EQ(relay.TargetHealth.Get(), &health);
  Hit hit = HitOf(4.0f);
  hit.point = {1.0f, 2.0f, 3.0f};
  EXPECT_TRUE(shooter::DeliverHit(head, hit));
  // 4 damage times the scale of 5 takes 20, from 100 to 80; the next hit takes 20 more, although
  // the health itself no longer registers hits.
  EXPECT_EQ(health.Health, 80.0f);

  health.RegisterHits = false;  // a rig in place: only body parts count
  EXPECT_TRUE(shooter::DeliverHit(head, HitOf(4.0f)));
  EXPECT_EQ(health.Health, 60.0f);
}

TEST_F(HitDeliveryTest, HitsOutsideBodyPartsCountOnlyWhileTheHealthRegistersHits) {
  // Unscaled on both objects: 10 from the root and 10 from the gun leave 80.
  EXPECT_TRUE(shooter::DeliverHit(root, HitOf(10.0f)));
  EXPECT_TRUE(shooter::DeliverHit(gun, HitOf(10.0f)));  // a child without a relay: its parent's health
  EXPECT_EQ(health.Health, 80.0f);

  health.RegisterHits = false;
  EXPECT_FALSE(shooter::DeliverHit(root, HitOf(10.0f)));
  EXPECT_FALSE(shooter::DeliverHit(gun, HitOf(10.0f)));
  EXPECT_EQ(health.Health, 80.0f);

  engine::SceneObject& wall = world().CreateObject("Wall");
  // No health on the wall or above it, so there is nobody to take the hit.
  EXPECT_FALSE(shooter::DeliverHit(wall, HitOf(10.0f)));
}

TEST_F(HitDeliveryTest, HitsOnADeadCharacterAreNotTakenWhereverTheyStrike) {
  health.Deal(100.0f);
  // Covers the three routes to the same dead health: through the relay, directly, and from a child
  // without a relay.
  for (engine::SceneObject* struck : {&head, &root, &gun})
    EXPECT_FALSE(shooter::DeliverHit(*struck, HitOf(10.0f))) << struck->name();

  // A relay whose own target is dead keeps the hit from its parents' health too.
  health.Revive(50.0f);
  auto& shield = world().CreateObject("Shield").AddComponent<CharacterHealth>();
  shield.Deal(100.0f);
  relay.TargetHealth = shield;
  EXPECT_FALSE(shooter::DeliverHit(head, HitOf(10.0f)));
  EXPECT_EQ(health.Health, 50.0f);

  relay.TargetHealth = health;
  // 10 times 5 is exactly the 50 health left, so this one hit also kills.
  EXPECT_TRUE(shooter::DeliverHit(head, HitOf(10.0f))) << "revived: taken again";
  EXPECT_EQ(health.Health, 0.0f);
  EXPECT_TRUE(health.IsDead()) << "the hit that kills is taken";
}

TEST_F(HitDeliveryTest, ExplicitTargetWinsAndAMissingOneDropsTheHitWithOneWarning) {
  auto& shield = world().CreateObject("Shield").AddComponent<CharacterHealth>();
  relay.TargetHealth = shield;
  // 2 times 5 goes to the shield, 100 to 90, while the health above the head keeps its 100.
  EXPECT_TRUE(shooter::DeliverHit(head, HitOf(2.0f)));
  EXPECT_EQ(shield.Health, 90.0f);
  EXPECT_EQ(health.Health, 100.0f);

  // This body part has no target and no health above it. Two direct hits and a delivered one are
  // all dropped, but the warning is logged for the first and not repeated.
  auto& loose = world().CreateObject("Loose").AddComponent<shooter::BodyPartHealth>();
  loose.OnHit(HitOf(1.0f));
  loose.OnHit(HitOf(1.0f));
  EXPECT_FALSE(shooter::DeliverHit(loose.sceneObject(), HitOf(1.0f)));
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u);
}

}  // namespace
