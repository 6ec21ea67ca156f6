/*
 * Checks the order in which analytics calls reach the recording client around the manager's first
 * frame.
 */
#include <gtest/gtest.h>

#include "game/GameTest.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"

namespace {

using GameAnalyticsManagerTest = GameTest;

TEST_F(GameAnalyticsManagerTest, InitialisesBeforeItsFirstFrameAndForwardsEvenEarlierEvents) {
  GameAnalyticsManager& manager = GameAnalyticsManager::Instance();
  manager.SendEvent("Clicked_StoryMode");
  Tick();
  manager.SendProgressEvent(gameanalytics::ProgressionStatus::Fail, "Stage no. 2");
  EXPECT_EQ(analytics().lines(), (std::vector<std::string>{"design Clicked_StoryMode", "initialize",
                                                           "progression Fail Stage no. 2"}));
  // The first event went out before any frame ran, so it precedes "initialize"; the progress event
  // at index 2 follows it.
  EXPECT_FALSE(analytics().calls()[0].initializedBefore);
  EXPECT_TRUE(analytics().calls()[2].initializedBefore);
}

}  // namespace
