#include "engine/core/Assert.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AssertDeathTest, AFailedCheckStopsWithThePlaceTheConditionAndTheFix) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds compile the checks out";
#endif
  const int lives = 0;
  EXPECT_DEATH(ENGINE_ASSERT(lives > 0, "give the player a life first"),
               "AssertTest.cpp:[0-9]+: lives > 0 does not hold; give the player a life first");
}

TEST(AssertDeathTest, AHoldingCheckDoesNothing) {
  const int lives = 3;
  ENGINE_ASSERT(lives > 0, "give the player a life first");
  SUCCEED();
}

}  // namespace
