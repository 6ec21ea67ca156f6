/*
 * Checks both sides of ENGINE_ASSERT: a false condition ends the process with the file, line,
 * condition text and hint on standard error, a true one lets execution continue.
 */
#include "engine/core/Assert.hpp"

#include <gtest/gtest.h>

#include "support/Assertions.hpp"

namespace {

TEST(AssertDeathTest, AFailedCheckStopsWithThePlaceTheConditionAndTheFix) {
  SKIP_UNLESS_ASSERTIONS_ARE_ON();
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
