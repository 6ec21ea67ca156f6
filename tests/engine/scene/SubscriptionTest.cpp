/*
 * Publishes numbers through one component and checks what a subscribed component hears as it is
 * disabled, deactivated, destroyed or moved to another event. The fixture puts the two on separate
 * objects, so either can go away while the other lives on. What arrives is kept in a vector in
 * order of arrival, and the tests compare that vector or ask the event how many handlers it holds.
 * The static event belongs to the class, not to a world, so its handler count would include a
 * listener left over from elsewhere.
 */
#include "engine/scene/Subscription.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/StaticEvent.hpp"
#include "support/Assertions.hpp"
#include "support/WorldTest.hpp"

namespace {

// Owns a static and an instance event, and announces on them when asked.
class Announcer : public engine::Behaviour {
 public:
  static inline engine::StaticEvent<Announcer, int> OnNumber;
  engine::Event<Announcer, int> OnLocal;

  static void Describe(engine::TypeBuilder<Announcer, engine::Behaviour>&) {}
  void Announce(int number) { OnNumber.Publish(number); }
  void AnnounceLocal(int number) { OnLocal.Publish(number); }
};

// Hears the static event through a member subscription; announces itself from its own OnEnable and
// OnDisable when given an announcer, to see which of the two it hears.
class Hearer : public engine::Behaviour {
 public:
  std::vector<int> heard;
  engine::Ref<Announcer> announcer;
  // Names its event and handler at construction, but the handler enters the event's list only once
  // the behaviour is live.
  engine::Subscription number{*this, Announcer::OnNumber, &Hearer::Heard};
  // Bound to no event until a test calls Follow.
  engine::Subscription local{*this};

  static void Describe(engine::TypeBuilder<Hearer, engine::Behaviour>&) {}
  void Heard(int value) { heard.push_back(value); }
  // The added 100 tells the two events apart in one vector: 1 from the instance event is stored as
  // 101.
  void HeardLocal(int value) { heard.push_back(100 + value); }

 protected:
  void OnEnable() override {
    // The reference is still empty when the fixture adds the component, so the first enabling
    // publishes nothing.
    if (announcer) announcer->Announce(10);
  }
  void OnDisable() override {
    if (announcer) announcer->Announce(20);
  }
};

// Shares no base with Hearer, so its member function cannot be called on the subscribing
// behaviour.
class Stranger {
 public:
  void Heard(int) {}
};

class SubscriptionTest : public WorldTest {
 protected:
  Announcer& announcer = world().CreateObject("announcer").AddComponent<Announcer>();
  // Must stay declared before hearer, whose initialiser uses it; members are initialised in
  // declaration order.
  engine::SceneObject& hearerObject = world().CreateObject("hearer");
  Hearer& hearer = hearerObject.AddComponent<Hearer>();

  std::vector<int> HeardAfter(int number) {
    // Clearing first makes the result hold only what this one number delivered.
    hearer.heard.clear();
    announcer.Announce(number);
    return hearer.heard;
  }
};

TEST_F(SubscriptionTest, TheHandlerIsInExactlyWhileTheBehaviourIsLive) {
  EXPECT_EQ(HeardAfter(1), std::vector<int>{1});
  hearer.SetEnabled(false);
  EXPECT_TRUE(HeardAfter(2).empty());
  EXPECT_FALSE(hearer.number.added());
  hearer.SetEnabled(true);
  EXPECT_EQ(HeardAfter(3), std::vector<int>{3});
  // The component itself is enabled again by now, so here the object's inactivity alone must take
  // the handler out.
  hearerObject.SetActive(false);
  EXPECT_TRUE(HeardAfter(4).empty());
  hearerObject.SetActive(true);
  EXPECT_EQ(HeardAfter(5), std::vector<int>{5});
  EXPECT_EQ(Announcer::OnNumber.handlerCount(), 1u) << "added once however often it came back";
  engine::Destroy(hearerObject);
  // Destroy is carried out by the world's frame, so the handler is gone only after this tick.
  Tick();
  EXPECT_TRUE(Announcer::OnNumber.empty());
}

TEST_F(SubscriptionTest, ABehaviourOnAnInactiveObjectHearsNothingUntilActivated) {
  engine::SceneObject& dormant = world().CreateObject("dormant");
  dormant.SetActive(false);
  Hearer& late = dormant.AddComponent<Hearer>();
  announcer.Announce(1);
  EXPECT_TRUE(late.heard.empty());
  dormant.SetActive(true);
  announcer.Announce(2);
  // The 1 published while the object slept is lost, not kept for later.
  EXPECT_EQ(late.heard, std::vector<int>{2});
}

TEST_F(SubscriptionTest, HeardDuringItsOwnOnEnableButNotDuringItsOnDisable) {
  hearer.announcer = announcer;
  hearer.SetEnabled(false);
  // Drops whatever the disabling above may have left, so the next check sees OnEnable's 10 alone.
  hearer.heard.clear();
  hearer.SetEnabled(true);
  EXPECT_EQ(hearer.heard, std::vector<int>{10});
  hearer.SetEnabled(false);
  EXPECT_EQ(hearer.heard, std::vector<int>{10}) << "a behaviour being disabled is not called";
}

TEST_F(SubscriptionTest, FollowingAnotherEventLeavesTheFirst) {
  Announcer& second = world().CreateObject("second").AddComponent<Announcer>();
  hearer.local.Follow(announcer.OnLocal, &Hearer::HeardLocal);
  announcer.AnnounceLocal(1);
  hearer.local.Follow(second.OnLocal, &Hearer::HeardLocal);
  announcer.AnnounceLocal(2);
  second.AnnounceLocal(3);
  // The 2 went to the event already left, so only 1 and 3 arrive, as 101 and 103.
  EXPECT_EQ(hearer.heard, (std::vector<int>{101, 103}));
  hearer.local.Unfollow();
  second.AnnounceLocal(4);
  EXPECT_EQ(hearer.heard.size(), 2u);
  EXPECT_TRUE(announcer.OnLocal.empty());
  EXPECT_TRUE(second.OnLocal.empty());
}

// The component holding the event is destroyed and freed first; the subscriber lives on, and
// disabling it later must not reach the freed list (AddressSanitizer watches).
TEST_F(SubscriptionTest, AnEventThatGoesAwayFirstEndsTheSubscription) {
  hearer.local.Follow(announcer.OnLocal, &Hearer::HeardLocal);
  ASSERT_TRUE(hearer.local.added());
  engine::DestroyImmediate(announcer);
  Tick();
  EXPECT_FALSE(hearer.local.added());
  hearer.SetEnabled(false);
  // Enabling puts handlers back in, so this would expose a subscription that still remembered the
  // dead event.
  hearer.SetEnabled(true);
  EXPECT_FALSE(hearer.local.added());
}

using SubscriptionDeathTest = SubscriptionTest;

TEST_F(SubscriptionDeathTest, FollowingWithAnotherClassesHandlerIsAProgrammerError) {
  SKIP_UNLESS_ASSERTIONS_ARE_ON();
  EXPECT_DEATH(hearer.local.Follow(announcer.OnLocal, &Stranger::Heard),
               "member function of the subscribing");
}

}  // namespace
