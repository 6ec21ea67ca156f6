/*
 * Plays sequences in a test world and checks what their tracks do to other objects. The fixture
 * holds an inactive object with a sequencer; a test adds tracks while it is inactive, activates it
 * to start the play, and then runs the world for chosen stretches of time. Activation tracks are
 * judged by how often a trigger was enabled, transform tracks by where the target stands.
 */
#include "engine/animation/Sequencer.hpp"

#include <gtest/gtest.h>

#include "engine/animation/AnimationTestKit.hpp"
#include "engine/core/Math.hpp"
#include "support/CaseName.hpp"
#include "support/Near.hpp"
#include "support/WorldTest.hpp"

namespace {

using animation_test::CountingTrigger;

class SequencerTest : public WorldTest {
 protected:
  // The sequence's object, made inactive so that the test decides when it plays.
  engine::SceneObject& cutscene = Inactive(world().CreateObject("cutscene"));
  engine::Sequencer& sequence = cutscene.AddComponent<engine::Sequencer>();

  static engine::SceneObject& Inactive(engine::SceneObject& object) {
    object.SetActive(false);
    return object;
  }

  // The object is inactive before it gets its component, so `enables` starts at 0 and counts what
  // happens once the sequence plays.
  CountingTrigger& TriggerAt(float seconds, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& object = world().CreateObject("trigger", parent);
    object.SetActive(false);
    CountingTrigger& trigger = object.AddComponent<CountingTrigger>();
    sequence.activationTracks.push_back({object, {{seconds, true}}});
    return trigger;
  }
};

TEST_F(SequencerTest, SwitchesTriggersOnAtTheirTimesAndRestartsWhenActivated) {
  CountingTrigger& elsewhere = TriggerAt(1.0f);
  // A trigger below the sequence comes back with it, and must still wait for its moment.
  CountingTrigger& below = TriggerAt(0.5f, &cutscene);

  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE(play);
    cutscene.SetActive(true);
    EXPECT_FLOAT_EQ(sequence.time(), 0.0f);
    // In the second round the first play has switched this object on, so it must be off again by
    // the time the sequence restarts.
    EXPECT_FALSE(elsewhere.sceneObject().activeSelf());
    // The checks straddle the keys: 0.45 s is before the key at 0.5, 0.55 s is past it but before
    // the one at 1.0, and 1.05 s is past both.
    world().RunFor(0.45f);
    EXPECT_EQ(below.enables, play - 1);
    world().RunFor(0.1f);
    EXPECT_EQ(below.enables, play);
    EXPECT_EQ(elsewhere.enables, play - 1);
    world().RunFor(0.5f);
    EXPECT_EQ(elsewhere.enables, play);
    world().RunFor(1.0f);
    EXPECT_EQ(elsewhere.enables, play);
    cutscene.SetActive(false);
    world().RunFor(1.0f);
  }
}

struct WrapCase {
  const char* name;
  engine::SequencerWrap wrap;
  int fires;
  float time;
  bool playing;
};

class SequencerWrapTest : public SequencerTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(SequencerWrapTest, AtTheEnd) {
  sequence.duration = 1.0f;
  sequence.wrap = GetParam().wrap;
  CountingTrigger& trigger = TriggerAt(0.5f);
  cutscene.SetActive(true);
  // With a duration of 1 s, 2.6 s is two full rounds and 0.6 s more. A loop therefore passes the
  // key at 0.5 three times, at 0.5, 1.5 and 2.5, while the other two modes pass it once and stay
  // at 1.0.
  world().RunFor(2.6f);
  EXPECT_EQ(trigger.enables, GetParam().fires);
  EXPECT_NEAR(sequence.time(), GetParam().time, kNear);
  EXPECT_EQ(sequence.isPlaying(), GetParam().playing);
}

INSTANTIATE_TEST_SUITE_P(Sequencer, SequencerWrapTest,
                         testing::Values(WrapCase{"Hold", engine::SequencerWrap::Hold, 1, 1.0f, true},
                                         WrapCase{"Loop", engine::SequencerWrap::Loop, 3, 0.6f, true},
                                         WrapCase{"Stop", engine::SequencerWrap::Stop, 1, 1.0f, false}),
                         CaseName());

TEST_F(SequencerTest, TransformTrackMovesAndTurnsItsTargetInGameTime) {
  engine::Transform& camera = world().CreateObject("camera").transform();
  sequence.transformTracks.push_back(
      {camera, {{0.0f, {0, 0, 0}, engine::kIdentity}, {2.0f, {0, 0, 10}, engine::Euler(0, 90, 0)}}});
  cutscene.SetActive(true);
  // Halfway between the keys at 0 and 2 s, so half of the 10 units and half of the 90 degrees.
  world().RunFor(1.0f);
  EXPECT_NEAR(camera.localPosition().z, 5.0f, kNear);
  EXPECT_NEAR(camera.localEulerAngles().y, 45.0f, 0.1f);

  world().time().SetTimeScale(0.0f);
  world().RunFor(1.0f);
  EXPECT_NEAR(camera.localPosition().z, 5.0f, kNear);

  // Together with the first second this makes 3 s of game time, past the last key, whose position
  // must hold.
  world().time().SetTimeScale(1.0f);
  world().RunFor(2.0f);
  EXPECT_NEAR(camera.localPosition().z, 10.0f, kNear);
}

}  // namespace
