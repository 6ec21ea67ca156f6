/*
 * Checks how the level list reads locks, moves from the selected level, and answers when the
 * selected index names no level. A lock is not held in the level itself but as an integer in the
 * preference store, so the tests write keys and then question the list. The fixture supplies four
 * made-up levels, and the last test reads the shipped data instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/Preferences.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/data/DataFixtures.hpp"

namespace {

using namespace datafixtures;

class LevelDataTest : public GameTest {
 protected:
  engine::Preferences& store() { return world().Get<engine::Preferences>(); }
  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }
  // No lock key is written for these levels, and a missing key reads as locked, so a test starts
  // with all four locked.
  std::shared_ptr<LevelData> levels = MakeLevelData({"Desert", "Harbour", "Forest", "Summit"});
};

TEST_F(LevelDataTest, AFreshInstallationHasEveryLevelLocked) {
  auto three = MakeLevelData({"Desert", "Harbour", "Forest"});
  for (const Level& level : three->levels)
    EXPECT_TRUE(level.isLocked()) << level.levelName;
  // The result 0 is ambiguous: it is given when the first level alone is unlocked, when none is,
  // and when the list is empty.
  EXPECT_EQ(three->HighestUnlockedLevel(), 0);
  EXPECT_FALSE(three->isNextLevelUnlocked());
  EXPECT_EQ(three->NextUnlockedLevelIndex(), 0);
  EXPECT_EQ(MakeLevelData({})->HighestUnlockedLevel(), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(LevelDataTest, LocksLiveInTheStoreAndAnyNonZeroValueIsUnlocked) {
  Level& desert = levels->levels[0];
  EXPECT_EQ(desert.LockKey(), "L222Desert");
  store().SetInt("L222Desert", 5);
  EXPECT_FALSE(desert.isLocked());
  desert.SetIsLocked(true);
  EXPECT_EQ(store().GetInt("L222Desert", -1), 0);
  desert.SetIsLocked(false);
  EXPECT_EQ(store().GetInt("L222Desert", -1), 1);
}

TEST_F(LevelDataTest, TheHighestUnlockedLevelEndsTheUnbrokenRunFromTheFirst) {
  store().SetInt("L222Desert", 1);
  store().SetInt("L222Harbour", 1);
  store().SetInt("L222Summit", 1);  // after a locked one: does not count
  EXPECT_EQ(levels->HighestUnlockedLevel(), 1);
  // Harbour is still unlocked, but the run is broken at its very start, so the answer drops to 0.
  store().SetInt("L222Desert", 0);
  EXPECT_EQ(levels->HighestUnlockedLevel(), 0);
}

TEST_F(LevelDataTest, NavigationStopsAtBothEnds) {
  // Only Harbour is open here, which gives a level with an unlocked neighbour at index 0 and one
  // with a locked neighbour at index 1.
  store().SetInt("L222Harbour", 1);
  levels->SetSelectedLevelIndex(0);
  EXPECT_TRUE(levels->isNextLevelUnlocked());
  EXPECT_EQ(levels->NextLevelIndex(), 1);
  EXPECT_EQ(levels->NextUnlockedLevelIndex(), 1);
  EXPECT_EQ(levels->PreviousLevelIndex(), 0);

  levels->SetSelectedLevelIndex(1);
  EXPECT_FALSE(levels->isNextLevelUnlocked()) << "Forest is locked";
  EXPECT_EQ(levels->NextLevelIndex(), 2) << "no look at the lock";
  EXPECT_EQ(levels->NextUnlockedLevelIndex(), 1);
  // Going back does not look at locks either: Desert is locked and is still the answer.
  EXPECT_EQ(levels->PreviousLevelIndex(), 0);

  levels->SetSelectedLevelIndex(3);
  // Unlocking the last level itself must not make it count as its own next level.
  store().SetInt("L222Summit", 1);
  EXPECT_FALSE(levels->isNextLevelUnlocked());
  EXPECT_EQ(levels->NextLevelIndex(), 3);
  EXPECT_EQ(levels->NextUnlockedLevelIndex(), 3);
  EXPECT_EQ(levels->SelectedLevelName(), "Summit");
  EXPECT_EQ(levels->SelectedLevelSceneName(), "SceneSummit");
  EXPECT_EQ(levels->SelectedLevel().levelName, "Summit");
  EXPECT_TRUE(errors().empty());
}

TEST_F(LevelDataTest, ACursorNamingNoLevelGivesOneErrorAndZero) {
  auto empty = MakeLevelData({});
  // The edges of the valid range: just below 0, just past the last of four levels (0 to 3), and 0
  // in an empty list.
  for (const auto& [levelData, at] : {std::pair{levels, -1}, std::pair{levels, 4}, std::pair{empty, 0}}) {
    // Named again: the lambdas below cannot capture structured bindings in every compiler yet.
    const auto& data = levelData;
    const int cursor = at;
    SCOPED_TRACE(cursor);
    data->SetSelectedLevelIndex(cursor);
    const std::vector<std::function<void()>> uses = {
        [&] { EXPECT_EQ(data->SelectedLevel().levelName, ""); },
        [&] { EXPECT_EQ(data->SelectedLevelSceneName(), ""); },
        [&] { EXPECT_EQ(data->SelectedLevelName(), ""); },
        [&] { EXPECT_FALSE(data->isNextLevelUnlocked()); },
        [&] { EXPECT_EQ(data->NextLevelIndex(), 0); },
        [&] { EXPECT_EQ(data->NextUnlockedLevelIndex(), 0); },
        [&] { EXPECT_EQ(data->PreviousLevelIndex(), 0); },
    };
    for (const auto& use : uses) {
      // Cleared before each use, so every accessor has to log the error itself, and exactly once
      // even where it relies on other accessors.
      log.Clear();
      use();
      EXPECT_EQ(errors(), std::vector<std::string>{"Level index not found"});
    }
  }
}

TEST_F(LevelDataTest, TheShippedLevelsAreTheFourStoryStages) {
  auto data = DataHolder::GetLevelData();
  ASSERT_TRUE(data);
  // Equal shared pointers mean one shared object, so a cursor moved by one user is seen by the
  // others.
  EXPECT_EQ(DataHolder::GetLevelData(), data);
  ASSERT_EQ(data->levelsLength(), 4);
  // Scenes are named by place counted from 1, so index 0 plays scene "1".
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(data->levels[static_cast<size_t>(i)].sceneName, std::to_string(i + 1));
  EXPECT_EQ(data->SelectedLevelIndex(), 0);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
