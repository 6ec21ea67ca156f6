/*
 * Checks that a Ref follows its target's life: it reads empty once the target detaches, and
 * handles compare by the live object they name. StillAliveAfter and the assertion on dereferencing
 * rest on the same detaching.
 */
#include "engine/core/Ref.hpp"

#include <gtest/gtest.h>

#include "support/Assertions.hpp"

namespace {

// A target whose destruction the test decides.
class Target : public engine::Object {
 public:
  // Detaches without ending the C++ object, which stays in scope, so a test can look at its
  // handles afterwards.
  void Destroy() { Detach(); }
};

TEST(RefTest, EmptyMeansNoLiveTargetAndComparesSo) {
  Target first;
  Target second;
  const engine::Ref<Target> toFirst(first);
  const engine::Ref<Target> againFirst(first);
  const engine::Ref<Target> toSecond(second);
  const engine::Ref<Target> never;
  EXPECT_TRUE(toFirst == againFirst);
  EXPECT_FALSE(toFirst == toSecond);
  EXPECT_FALSE(toFirst == never);
  EXPECT_FALSE(toFirst == nullptr);

  first.Destroy();
  EXPECT_FALSE(toFirst);
  EXPECT_TRUE(toFirst == never) << "a destroyed target reads empty, and so compares";
  EXPECT_TRUE(toFirst == nullptr);
  EXPECT_TRUE(toFirst == againFirst);
  second.Destroy();
  // Handles to two different targets become equal once both are gone, since each then counts as
  // empty.
  EXPECT_TRUE(toFirst == toSecond);
}

TEST(RefTest, StillAliveAfterTellsWhetherTheCallDestroyedTheObject) {
  Target sender;
  EXPECT_TRUE(engine::StillAliveAfter(sender, [] {}));
  EXPECT_FALSE(engine::StillAliveAfter(sender, [&] { sender.Destroy(); }));
}

TEST(RefDeathTest, UsingTheTargetOfAnEmptyHandleIsAProgrammerError) {
  SKIP_UNLESS_ASSERTIONS_ARE_ON();
  Target target;
  const engine::Ref<Target> handle(target);
  target.Destroy();
  EXPECT_DEATH(static_cast<void>(*handle), "test the handle");
}

}  // namespace
