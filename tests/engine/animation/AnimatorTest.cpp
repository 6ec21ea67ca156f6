/*
 * Drives engine::Animator through a running world and judges it by the angle the chest bone ends
 * up at. A controller is filled with clips that each hold one fixed chest pitch, given to a small
 * body, and the world is then run for a stretch of time. Because a clip's pitch does not change
 * with time, the angle read back shows which clips are playing and with what weight. Bone lookup,
 * fades between states, blend spaces, unresolved names and cutscene tracks are covered, with state
 * names and log counts checked beside the pose.
 */
#include "engine/animation/Animator.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.hpp"
#include "engine/animation/BlendSpace.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/core/Log.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::HumanBodyBones;

class AnimatorTest : public WorldTest {
 protected:
  // A body with hips and a chest, playing `controller`.
  engine::Animator& Body(std::shared_ptr<engine::AnimatorController> controller) {
    engine::SceneObject& body = world().CreateObject("body");
    engine::SceneObject& hips = world().CreateObject("hips", &body);
    // The chest hangs from the hips, which no Lean clip has a track for, so the chest's local
    // rotation is the whole of what a clip does to it.
    hips.transform().SetLocalPosition({0, 1, 0});
    engine::SceneObject& chest = world().CreateObject("chest", &hips);
    chest.transform().SetLocalPosition({0, 0.35f, 0});
    auto& animator = body.AddComponent<engine::Animator>();
    animator.bones = {{HumanBodyBones::Hips, hips.transform()}, {HumanBodyBones::Chest, chest.transform()}};
    animator.controller = std::move(controller);
    return animator;
  }

  // A clip holding the chest pitched forward by `degrees`.
  static engine::AnimationClip Lean(const std::string& name, float degrees) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = 1.0f;
    clip.loop = true;
    // A single key at time zero makes the pose constant over the looping second, so a test may
    // read it at whatever moment it likes.
    clip.tracks.push_back({HumanBodyBones::Chest, {{0.0f, {degrees, 0.0f, 0.0f}}}});
    return clip;
  }

  // Turns up by the bone's local rotation and measures how far it tips from y towards z: a 40
  // degree pitch gives y = cos 40 and z = sin 40, which atan2 turns back into 40. The sign
  // survives, so a backward lean reads negative. The chest must be bound and alive, as the
  // transform is used without a null check.
  static float ChestPitch(engine::Animator& animator) {
    const glm::quat rotation = animator.GetBoneTransform(HumanBodyBones::Chest)->localRotation();
    const glm::vec3 up = rotation * engine::kUp;
    return glm::degrees(std::atan2(up.z, up.y));
  }
};

TEST_F(AnimatorTest, FindsBoundBonesAndReadsMissingOrDestroyedOnesAsNone) {
  engine::SceneObject& body = world().CreateObject("body");
  engine::SceneObject& head = world().CreateObject("head", &body);
  engine::SceneObject& hand = world().CreateObject("hand", &body);
  auto& animator = body.AddComponent<engine::Animator>();
  animator.bones = {{HumanBodyBones::Head, head.transform()}, {HumanBodyBones::RightHand, hand.transform()}};

  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), &head.transform());
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::RightHand), &hand.transform());
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftToes), nullptr);
  // The binding stays in the list, but its object is gone at once, so the lookup has to notice
  // that without a frame passing.
  engine::DestroyImmediate(hand);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
}

// A change of state fades from the old pose to the new one over the transition's time, and a
// trigger that starts one is used up by it.
TEST_F(AnimatorTest, AStateChangeBlendsOverItsTime) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->clips = {Lean("Upright", 0.0f), Lean("Bowed", 40.0f)};
  engine::AnimatorLayer layer;
  layer.states = {{"Stand", "Upright", {}, 1.0f, ""}, {"Bow", "Bowed", {}, 1.0f, ""}};
  layer.transitions = {{"Stand", "Bow", 0.5f, -1.0f, {{"Bow", engine::ConditionMode::If, 0.0f}}}};
  controller->layers = {layer};
  engine::Animator& animator = Body(controller);
  world().RunFor(0.1f);
  EXPECT_NEAR(ChestPitch(animator), 0.0f, 0.01f);

  animator.SetTrigger("Bow");
  // Half of the 0.5 second fade: progress is 0.5 and the pitch is midway between 0 and 40, which
  // is 20. The state being entered already counts as the current one, and the trigger is spent.
  world().RunFor(0.25f);
  EXPECT_EQ(animator.CurrentState(0), "Bow");
  EXPECT_FALSE(animator.GetTrigger("Bow"));
  EXPECT_NEAR(animator.TransitionProgress(0), 0.5f, 0.02f);
  EXPECT_NEAR(ChestPitch(animator), 20.0f, 1.0f);
  // Brings the total to 0.55 seconds, past the fade's end, where progress stays at 1.
  world().RunFor(0.3f);
  EXPECT_FLOAT_EQ(animator.TransitionProgress(0), 1.0f);
  EXPECT_NEAR(ChestPitch(animator), 40.0f, 0.05f);
}

// A blend space shares the weight among the clips nearest the parameters' values, and the pose
// mixes the clips by those weights.
TEST_F(AnimatorTest, ABlendSpaceWeightsItsClipsByTheParameters) {
  engine::BlendSpace line{"Speed", "", {{"Stand", 0, 0}, {"Walk", 2, 0}, {"Run", 5, 0}}};
  engine::BlendSpace plane{"X", "Z", {{"Still", 0, 0}, {"Ahead", 0, 2}, {"Right", 2, 0}, {"Left", -2, 0}}};
  struct Case {
    const engine::BlendSpace* space;
    glm::vec2 at;
    std::vector<float> weights;
  };
  // Between two points the weight is shared by distance: 3.5 lies 1.5 of the 3 units from Walk at
  // 2 to Run at 5, so each gets 0.5. Values outside the points, such as -1 and 9 on the line or
  // (0, 9) on the plane, give the nearest end its full weight.
  const std::vector<Case> cases = {
      {&line, {-1, 0}, {1, 0, 0}},      {&line, {0, 0}, {1, 0, 0}},
      {&line, {1, 0}, {0.5f, 0.5f, 0}}, {&line, {3.5f, 0}, {0, 0.5f, 0.5f}},
      {&line, {9, 0}, {0, 0, 1}},       {&plane, {0, 0}, {1, 0, 0, 0}},
      {&plane, {0, 2}, {0, 1, 0, 0}},   {&plane, {0, 1}, {0.5f, 0.5f, 0, 0}},
      {&plane, {-2, 0}, {0, 0, 0, 1}},  {&plane, {0, 9}, {0, 1, 0, 0}},
  };
  for (const Case& each : cases) {
    // Folds the point into one number for the failure message: (3.5, 0) shows as 350.
    SCOPED_TRACE(each.at.x * 100 + each.at.y);
    std::vector<float> weights;
    each.space->Weights(each.at, weights);
    // Stops here on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(weights.size(), each.weights.size());
    for (size_t i = 0; i < weights.size(); ++i)
      EXPECT_NEAR(weights[i], each.weights[i], 1e-4f) << "point " << i;
  }

  auto controller = std::make_shared<engine::AnimatorController>();
  controller->clips = {Lean("Stand", 0.0f), Lean("Walk", 10.0f), Lean("Run", 30.0f)};
  engine::AnimatorLayer layer;
  engine::AnimatorState moving{"Moving", "", line, 1.0f, ""};
  layer.states = {moving};
  controller->layers = {layer};
  engine::Animator& animator = Body(controller);
  // Walk and Run get half each, so the expected pitch is 0.5 * 10 + 0.5 * 30 = 20.
  animator.SetFloat("Speed", 3.5f);
  world().RunFor(0.1f);
  EXPECT_NEAR(ChestPitch(animator), 20.0f, 0.2f);
}

// Names that resolve to nothing are one error line each, and the rest plays.
TEST_F(AnimatorTest, AControllerNamingWhatIsNotThereReportsItAndPlaysTheRest) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->clips = {Lean("Bowed", 40.0f)};
  engine::AnimatorLayer layer;
  layer.states = {{"Bow", "Bowed", {}, 1.0f, ""}, {"Wave", "Waving", {}, 1.0f, ""}};
  // The second bad name: no state is called Dance, just as no clip is called Waving.
  layer.transitions = {{"Bow", "Dance", 0.2f, -1.0f, {}}};
  controller->layers = {layer};
  engine::Animator& animator = Body(controller);
  world().RunFor(0.1f);
  // Several frames have run by now, so a count of two also shows that the errors do not repeat
  // each frame.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
  EXPECT_TRUE(log.Contains("names no clip 'Waving'"));
  EXPECT_TRUE(log.Contains("'Bow' to 'Dance'"));
  EXPECT_NEAR(ChestPitch(animator), 40.0f, 0.05f);
  log.Clear();
}

// A cutscene's animator track plays a clip on its character when the sequence passes the key, and
// hands it to a state of its own at a later one. A sequence that starts again finds the character
// back in its states.
TEST_F(AnimatorTest, ASequencePlaysClipsAndStatesOnACharacterAtTheirMoments) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->clips = {Lean("Upright", 0.0f), Lean("Bowed", 40.0f), Lean("Low", -20.0f)};
  engine::AnimatorLayer layer;
  layer.states = {{"Stand", "Upright", {}, 1.0f, ""}, {"Duck", "Low", {}, 1.0f, ""}};
  controller->layers = {layer};
  engine::Animator& animator = Body(controller);
  engine::SceneObject& cutscene = world().CreateObject("cutscene");
  // Kept inactive while the track is filled in; activating the object is what starts the sequence.
  cutscene.SetActive(false);
  auto& sequence = cutscene.AddComponent<engine::Sequencer>();
  // The keys are listed out of time order on purpose of the check below: Bowed is due at 0.5, Duck
  // at 1.0 and Fly, which the controller has no state for, at 1.5.
  sequence.animatorTracks.push_back(
      {animator, {{1.0f, "", "Duck", 0.0f}, {0.5f, "Bowed", "", 0.0f}, {1.5f, "", "Fly", 0.0f}}});

  cutscene.SetActive(true);
  world().RunFor(0.4f);
  EXPECT_EQ(animator.CurrentState(0), "Stand");
  EXPECT_NEAR(ChestPitch(animator), 0.0f, 0.01f);
  // At 0.6 seconds the clip key has passed. A clip played directly is reported under its own name,
  // though no state is called Bowed.
  world().RunFor(0.2f);
  EXPECT_EQ(animator.CurrentState(0), "Bowed");
  EXPECT_NEAR(ChestPitch(animator), 40.0f, 0.01f);

  // Restarts the sequence from zero while the clip still holds the character, before the key that
  // would have released it.
  cutscene.SetActive(false);
  cutscene.SetActive(true);
  world().RunFor(0.1f);
  EXPECT_EQ(animator.CurrentState(0), "Stand") << "the clip's hold ends with the next start";
  // Now 1.1 seconds into the second run, past both the clip's key and Duck's.
  world().RunFor(1.0f);
  EXPECT_EQ(animator.CurrentState(0), "Duck");
  EXPECT_NEAR(ChestPitch(animator), -20.0f, 0.01f);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 0u);
  // Reaches 1.6 seconds, passing the Fly key, which accounts for the single warning.
  world().RunFor(0.5f);
  EXPECT_EQ(animator.CurrentState(0), "Duck") << "a state it does not have leaves it where it is";
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u);
}

}  // namespace
