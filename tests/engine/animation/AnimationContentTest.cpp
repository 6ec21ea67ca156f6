/*
 * Builds a scene from JSON and runs it, to show that clips, bone maps and sequences work when they
 * come from data alone. The ship's clip and the cutscene play side by side, and both report to one
 * Journal through call lists, so its lines record what fired and in which order. Objects refer to
 * each other by id, in places to ones that come later in the text, so references have to resolve
 * across the whole scene.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/Animation.hpp"
#include "engine/animation/AnimationTestKit.hpp"
#include "engine/animation/AnimationTypes.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/content/HierarchyLoader.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "support/WorldTest.hpp"

namespace {

using animation_test::CountingTrigger;
using animation_test::Journal;
using Lines = std::vector<std::string>;

// A ship flying a clip that reports its arrival, with a named head bone, and a cutscene whose
// trigger reports through its own call list while the camera moves.
constexpr const char* kScene = R"json({
  "objects": [
    {"id": "reporter", "name": "Reporter", "components": [{"type": "Journal"}]},
    {"id": "ship", "name": "Ship",
     "components": [
       {"type": "Animation", "fields": {
         "speed": 2,
         "keys": [{"time": 2, "position": [0, 0, 20], "rotation": [0, 90, 0]}, {"time": 0, "position": [0, 0, 0]}],
         "events": [{"time": 1, "calls": [
           {"object": "reporter", "component": "Journal", "call": "Note", "argument": "arrived"}]}]}},
       {"type": "Animator", "fields": {"bones": [{"bone": "Head", "transform": "head"}]}}],
     "children": [{"id": "head", "name": "Head"}]},
    {"id": "cutscene", "name": "Cutscene",
     "components": [{"type": "Sequencer", "fields": {
       "wrap": "Stop",
       "activationTracks": [{"target": "trigger", "keys": [{"time": 0.5, "active": true}]}],
       "transformTracks": [{"target": "camera", "keys": [
         {"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [0, 4, 0]}]}]}}]},
    {"id": "trigger", "name": "Trigger", "active": false,
     "components": [{"type": "CountingTrigger", "fields": {"Function": [
       {"object": "reporter", "component": "Journal", "call": "Note", "argument": "cue"}]}}]},
    {"id": "camera", "name": "Camera"}
  ]
})json";

class AnimationContentTest : public WorldTest {};

TEST_F(AnimationContentTest, ClipsSequencesAndBonesComeFromSceneFiles) {
  auto& types = world().Get<engine::TypeRegistry>();
  // The loader finds components by type name, so registration must precede BuildScene. The two
  // test types are not part of the engine's set and are added one by one.
  engine::RegisterAnimationTypes(types);
  types.Register<Journal>();
  types.Register<CountingTrigger>();
  const std::vector<engine::SceneObject*> roots =
      engine::HierarchyLoader(world(), "test.json")
          .BuildScene(nlohmann::json::parse(kScene), world().activeScene());
  // Roots come back in file order: reporter, ship, cutscene, trigger, camera. The head is the
  // ship's child and not counted. The indexes below depend on this order.
  ASSERT_EQ(roots.size(), 5u);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u)
      << (log.lines().empty() ? "" : log.lines().front().text);
  engine::SceneObject& ship = *roots[1];
  Journal& reporter = *roots[0]->GetComponent<Journal>();

  auto* animator = ship.GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetBoneTransform(engine::HumanBodyBones::Head), &ship.child(0).transform());

  // At double speed the clip has reached 0.9, short of its event at 1, and the sequence 0.45,
  // short of its cue at 0.5.
  world().RunFor(0.45f);
  EXPECT_TRUE(reporter.lines.empty());
  world().RunFor(0.1f);  // clip time 1.1 at twice the speed; the cue at 0.5 s of the sequence
  EXPECT_EQ(reporter.lines, (Lines{"cue", "arrived"}));
  // The keys are listed last one first and must still play in time order: 20 units over 2 seconds
  // puts clip time 1.1 at z = 11. The camera, at 0.55 of its one second track, is at 4 * 0.55 =
  // 2.2.
  EXPECT_NEAR(ship.transform().localPosition().z, 11.0f, 0.05f);
  EXPECT_NEAR(roots[4]->transform().localPosition().y, 2.2f, 0.05f);
  world().RunFor(1.0f);
  // The sequence lasts one second and its wrap is Stop, so by 1.55 it has ended, with the camera
  // left on its last key.
  EXPECT_FALSE(roots[2]->GetComponent<engine::Sequencer>()->isPlaying());
  EXPECT_NEAR(roots[4]->transform().localPosition().y, 4.0f, 1e-3f);
}

}  // namespace
