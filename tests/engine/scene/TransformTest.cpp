/*
 * Checks the axis convention, parenting, child order, activation and the world's list of changed
 * transforms. Each test poses two root objects, then reads the results through the transforms or
 * the world. Vectors are compared within a small tolerance, because rotations leave rounding
 * errors.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.hpp"
#include "support/WorldTest.hpp"

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public WorldTest {
 protected:
  engine::SceneObject& parent = world().CreateObject("parent");
  engine::SceneObject& child = world().CreateObject("child");
};

TEST_F(TransformTest, AxesFollowTheConvention) {
  engine::Transform& t = parent.transform();
  ExpectNear(t.forward(), {0, 0, 1});
  t.SetEulerAngles({0.0f, 90.0f, 0.0f});
  ExpectNear(t.forward(), {1, 0, 0});
  ExpectNear(t.right(), {0, 0, -1});
  ExpectNear(t.up(), {0, 1, 0});
  EXPECT_NEAR(engine::HorizontalAngle(t.forward()), 90.0f, 1e-3f);
  t.SetEulerAngles({90.0f, 0.0f, 0.0f});
  ExpectNear(t.forward(), {0, -1, 0});  // positive pitch looks down
  // The round trip must give back 250 and not the equal turn of -110, which a comparison by number
  // would reject.
  ExpectNear(engine::EulerAngles(engine::Euler(10.0f, 250.0f, 30.0f)), {10.0f, 250.0f, 30.0f});
}

TEST_F(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalValues) {
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetPosition({10, 0, 4});

  // The child lies 4 along world z from the parent. The parent's right axis points to -z and its
  // scale is 2, so the local x is -4 / 2 = -2, and the local scale becomes 0.5.
  child.transform().SetParent(&parent.transform(), {.keepWorldPose = true});
  ExpectNear(child.transform().position(), {10, 0, 4});
  ExpectNear(child.transform().localPosition(), {-2, 0, 0});
  ExpectNear(child.transform().lossyScale(), {1, 1, 1});

  // Without a parent the local values are the world values, so the child jumps to (-2, 0, 0).
  // Hanging it back the same way reverses the sum and returns it to (10, 0, 4).
  child.transform().SetParent(nullptr, {.keepWorldPose = false});
  ExpectNear(child.transform().position(), {-2, 0, 0});

  child.transform().SetParent(&parent.transform(), {.keepWorldPose = false});
  ExpectNear(child.transform().position(), {10, 0, 4});
  // It kept the local rotation that cancelled the parent's turn, so its forward is still world forward.
  ExpectNear(child.transform().TransformPoint({0, 0, 1}), {10, 0, 5});
}

TEST_F(TransformTest, ChildrenAreOrderedAndCyclesRefused) {
  engine::SceneObject& second = world().CreateObject("second", &parent);
  // "second" was created under the parent and came first, so the child is appended at index 1
  // until it is moved to 0.
  child.transform().SetParent(&parent.transform());
  ASSERT_EQ(parent.transform().childCount(), 2u);
  EXPECT_EQ(&parent.transform().GetChild(0), &second.transform());
  EXPECT_EQ(&parent.transform().GetChild(1), &child.transform());
  child.transform().SetSiblingIndex(0);
  EXPECT_EQ(&parent.transform().GetChild(0), &child.transform());
  EXPECT_EQ(parent.transform().Find("second"), &second.transform());

  // The child already hangs under the parent, so this would close a loop. The call leaves the
  // parent a root and logs one error.
  parent.transform().SetParent(&child.transform());
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
}

TEST_F(TransformTest, ActivationFollowsTheParent) {
  child.transform().SetParent(&parent.transform());
  parent.SetActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  child.transform().SetParent(nullptr);
  EXPECT_TRUE(child.activeInHierarchy());
}

// What the world lists for whoever keeps the changed transforms: each changed one once, the topmost of
// a changed branch only, nothing destroyed, and nothing at all while nobody keeps them.
TEST_F(TransformTest, TheWorldListsWhatMovedOnceAndOnlyTheTopOfABranch) {
  engine::SceneObject& grandchild = world().CreateObject("grandchild", &child);
  parent.transform().SetPosition({1, 0, 0});
  EXPECT_TRUE(world().TakeChangedTransforms().empty()) << "nobody keeps them yet";

  world().KeepChangedTransforms(true);
  child.transform().SetPosition({0, 1, 0});
  child.transform().SetPosition({0, 2, 0});
  // The grandchild's own change is not listed, because the child above it has changed too and
  // stands for the whole branch.
  grandchild.transform().SetLocalScale({2, 2, 2});
  EXPECT_EQ(world().TakeChangedTransforms(), (std::vector<engine::Transform*>{&child.transform()}));
  EXPECT_TRUE(world().TakeChangedTransforms().empty()) << "taken once";

  grandchild.transform().Translate({1, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  // The grandchild moved before its branch hung under the parent, yet only the parent is listed:
  // the result follows the hierarchy as it stands at the end.
  child.transform().SetParent(&parent.transform());
  EXPECT_EQ(world().TakeChangedTransforms(), (std::vector<engine::Transform*>{&parent.transform()}))
      << "the grandchild moved with the parent, and so did the child it now hangs under";

  engine::SceneObject& doomed = world().CreateObject("doomed");
  doomed.transform().SetPosition({5, 0, 0});
  grandchild.transform().SetPosition({0, 0, 3});
  // The list holds plain pointers, so a destroyed transform has to leave it before it is taken.
  engine::DestroyImmediate(doomed);
  EXPECT_EQ(world().TakeChangedTransforms(), (std::vector<engine::Transform*>{&grandchild.transform()}));

  world().KeepChangedTransforms(false);
  parent.transform().SetPosition({0, 0, 0});
  EXPECT_TRUE(world().TakeChangedTransforms().empty());
}

}  // namespace
