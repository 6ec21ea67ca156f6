/*
 * Checks that an animator's bone lookup gives the transform bound to a bone, and null for a bone
 * that was never bound or whose object has since been destroyed.
 */
#include "engine/animation/Animator.hpp"

#include <gtest/gtest.h>

#include "support/WorldTest.hpp"

namespace {

using engine::HumanBodyBones;

class AnimatorTest : public WorldTest {};

TEST_F(AnimatorTest, FindsBoundBonesAndReadsMissingOrDestroyedOnesAsNone) {
  engine::SceneObject& body = world().CreateObject("body");
  engine::SceneObject& head = world().CreateObject("head", &body);
  engine::SceneObject& hand = world().CreateObject("hand", &body);
  auto& animator = body.AddComponent<engine::Animator>();
  animator.bones = {{HumanBodyBones::Head, head.transform()}, {HumanBodyBones::RightHand, hand.transform()}};

  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), &head.transform());
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::RightHand), &hand.transform());
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftToes), nullptr);
  // The entry in `bones` is not removed here, so the lookup itself has to notice that its object
  // is gone.
  engine::DestroyImmediate(hand);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
}

}  // namespace
