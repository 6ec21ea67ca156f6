/*
 * Checks how a clip moves its object along its keys and fires timed events, including events that
 * disable or destroy the clip while it is being advanced. The fixture's clips run from z = 0 to z
 * = 10, so a position tells the clip's time, and their events write notes into a Journal whose
 * lines give the firing order. Tick advances one frame of the given length, so a long one makes
 * several events fall due together, while RunFor covers a stretch of time.
 */
#include "engine/animation/Animation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationTestKit.hpp"
#include "engine/core/Math.hpp"
#include "support/CaseName.hpp"
#include "support/Near.hpp"
#include "support/WorldTest.hpp"

namespace {

using animation_test::CallOf;
using animation_test::Journal;
using animation_test::NoteAt;
using Lines = std::vector<std::string>;

// The angle of the rotation that leads from a to b: 0 for equal rotations, 45 between no turn and
// a turn of 45 degrees about y. The product is normalised because glm::angle expects a unit
// quaternion.
float DegreesBetween(glm::quat a, glm::quat b) {
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

class AnimationTest : public WorldTest {
 protected:
  // Lives on an object of its own, so its notes can still be read after a clip's object has been
  // disabled or destroyed.
  Journal& reporter = world().CreateObject("reporter").AddComponent<Journal>();

  // A clip moving its object from the origin to z = 10 while turning it 90 degrees about y.
  engine::Animation& Clip(float seconds, std::vector<engine::AnimationEvent> events = {},
                          engine::SceneObject* object = nullptr) {
    // Tests whose events act on the clip's own object pass that object in; the others get a new
    // one.
    if (object == nullptr) object = &world().CreateObject("mover");
    auto& clip = object->AddComponent<engine::Animation>();
    clip.keys = {{0.0f, {0, 0, 0}, engine::kIdentity}, {seconds, {0, 0, 10}, engine::Euler(0, 90, 0)}};
    clip.events = std::move(events);
    return clip;
  }
};

TEST_F(AnimationTest, EventsFireOnceWhenPassedInTimeOrder) {
  // Listed out of order; two share a moment and keep their listed order.
  engine::Animation& clip = Clip(1.0f, {NoteAt(0.5f, reporter, "c"), NoteAt(0.1f, reporter, "a"),
                                        NoteAt(0.25f, reporter, "b1"), NoteAt(0.25f, reporter, "b2")});
  world().Tick(0.3f);
  EXPECT_EQ(reporter.lines, (Lines{"a", "b1", "b2"}));
  // Stops at 0.45, just before "c" at 0.5; the next step goes to 0.55 and passes it.
  world().RunFor(0.15f);
  EXPECT_EQ(reporter.lines, (Lines{"a", "b1", "b2"}));
  world().RunFor(0.1f);
  EXPECT_EQ(reporter.lines, (Lines{"a", "b1", "b2", "c"}));

  world().RunFor(2.0f);
  EXPECT_EQ(reporter.lines, (Lines{"a", "b1", "b2", "c"}));
  EXPECT_FALSE(clip.isPlaying());
  // Time stops at the clip's length instead of running on to 2.55, and the object keeps the last
  // pose.
  EXPECT_FLOAT_EQ(clip.time(), 1.0f);
  EXPECT_NEAR(clip.transform().localPosition().z, 10.0f, kNear);
}

TEST_F(AnimationTest, FollowsItsKeysInGameTimeAndFreezesWhileTimeStandsStill) {
  engine::Animation& clip = Clip(2.0f, {NoteAt(1.5f, reporter, "late")});
  engine::Transform& moved = clip.transform();
  world().RunFor(1.0f);
  EXPECT_NEAR(clip.time(), 1.0f, kNear);
  EXPECT_NEAR(moved.localPosition().z, 5.0f, kNear);
  EXPECT_NEAR(DegreesBetween(moved.localRotation(), engine::Euler(0, 45, 0)), 0.0f, 0.1f);

  // With a time scale of 0 the second that follows adds nothing to the clip, so it goes on from
  // 1.0 and the later 0.6 carries it past the event at 1.5.
  world().time().SetTimeScale(0.0f);
  world().RunFor(1.0f);
  EXPECT_NEAR(clip.time(), 1.0f, kNear);
  EXPECT_NEAR(moved.localPosition().z, 5.0f, kNear);
  EXPECT_TRUE(reporter.lines.empty());

  world().time().SetTimeScale(1.0f);
  world().RunFor(0.6f);
  EXPECT_EQ(reporter.lines, (Lines{"late"}));
}

TEST_F(AnimationTest, LoopingFiresEveryLapAndAcrossTheWrapInOrder) {
  engine::Animation& clip = Clip(1.0f, {NoteAt(0.1f, reporter, "start"), NoteAt(0.9f, reporter, "end")});
  clip.loop = true;
  // Jumping to 0.8 skips "start" at 0.1 without firing it. The frame then runs to 1.1, over "end"
  // at 0.9 and round to "start" at 0.1 of the next lap.
  clip.SetTime(0.8f);
  world().Tick(0.3f);
  EXPECT_EQ(reporter.lines, (Lines{"end", "start"}));
  EXPECT_NEAR(clip.time(), 0.1f, kNear);

  world().RunFor(1.95f);  // to 2.05: the rest of this lap, a whole lap and a bit
  EXPECT_EQ(reporter.lines, (Lines{"end", "start", "end", "start", "end"}));
  EXPECT_TRUE(clip.isPlaying());
  // 0.1 + 1.95 is 2.05, which is 0.05 into a lap: z = 0.5, and "start" is not yet due again.
  EXPECT_NEAR(clip.transform().localPosition().z, 0.5f, 0.01f);
}

struct ReenableCase {
  const char* name;
  bool restartOnEnable;
  float zAfterResuming;
  Lines notes;
};

class AnimationReenableTest : public AnimationTest, public testing::WithParamInterface<ReenableCase> {};

// The clip covers 5 units a second and is disabled at z = 5. Half a second after enabling, a
// resumed clip is at 1.5 seconds and z = 7.5; a restarted one is at 0.5 and z = 2.5, having passed
// "early" at 0.25 a second time.
TEST_P(AnimationReenableTest, DisablingStopsTheMotionWhereItIs) {
  engine::Animation& clip = Clip(2.0f, {NoteAt(0.25f, reporter, "early")});
  clip.restartOnEnable = GetParam().restartOnEnable;
  world().RunFor(1.0f);
  clip.SetEnabled(false);
  world().RunFor(1.0f);
  EXPECT_NEAR(clip.time(), 1.0f, kNear);
  EXPECT_NEAR(clip.transform().localPosition().z, 5.0f, kNear);
  EXPECT_FALSE(clip.isPlaying());

  clip.SetEnabled(true);
  world().RunFor(0.5f);
  EXPECT_NEAR(clip.transform().localPosition().z, GetParam().zAfterResuming, kNear);
  EXPECT_EQ(reporter.lines, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationReenableTest,
                         testing::Values(ReenableCase{"Resumes", false, 7.5f, {"early"}},
                                         ReenableCase{"RestartsWhenAsked", true, 2.5f, {"early", "early"}}),
                         CaseName());

// The frame would reach 0.3, but the clip stops at the event's own time: "after" at 0.2 does not
// fire, and the pose is that of 0.1, z = 1, not 3.
TEST_F(AnimationTest, AnEventThatDisablesTheClipLeavesItAtThatMoment) {
  engine::SceneObject& ship = world().CreateObject("ship");
  Journal& shipJournal = ship.AddComponent<Journal>();
  engine::Animation& clip =
      Clip(1.0f, {{0.1f, CallOf(shipJournal, "DisableBehaviours")}, NoteAt(0.2f, reporter, "after")}, &ship);
  world().Tick(0.3f);
  EXPECT_TRUE(reporter.lines.empty());
  EXPECT_NEAR(clip.time(), 0.1f, kNear);
  EXPECT_NEAR(ship.transform().localPosition().z, 1.0f, kNear);
  world().RunFor(1.0f);
  EXPECT_NEAR(ship.transform().localPosition().z, 1.0f, kNear);
}

struct DestroyCase {
  const char* name;
  const char* operation;
  Lines notes;  // of the events after the destroying one, in the same frame
};

class AnimationDestroyTest : public AnimationTest, public testing::WithParamInterface<DestroyCase> {};

// The first event destroys the object that holds the clip while the clip is still working through
// its events. Destroyed at once, it must fire nothing more; destroyed at the end of the frame, it
// still fires "after" at 0.2.
TEST_P(AnimationDestroyTest, AnEventMayDestroyItsOwnObject) {
  engine::SceneObject& bomb = world().CreateObject("bomb");
  Journal& bombJournal = bomb.AddComponent<Journal>();
  Clip(1.0f, {{0.1f, CallOf(bombJournal, GetParam().operation)}, NoteAt(0.2f, reporter, "after")}, &bomb);
  // The plain reference to the object is invalid once it is destroyed, so the test asks this
  // handle, which then reads as false.
  const engine::Ref<engine::SceneObject> handle(bomb);
  world().Tick(0.3f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(reporter.lines, GetParam().notes);
  world().RunFor(1.0f);
  EXPECT_EQ(reporter.lines, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(Animation, AnimationDestroyTest,
                         testing::Values(DestroyCase{"AtOnce", "DestroyObjectNow", {}},
                                         DestroyCase{
                                             "AtTheEndOfTheFrame", "DestroyObjectAtEndOfFrame", {"after"}}),
                         CaseName());

}  // namespace
