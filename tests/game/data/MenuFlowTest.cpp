/*
 * Works the menu and the shipped stages as a player would and checks that progress outlasts a
 * restart or a scene change. The tests build the menu, tap named buttons through scripted input,
 * and read the result from the shop's texts and the shared data. Restarting replaces the world, so
 * a value that is still there afterwards has passed through the preference store. Stage wins come
 * from a helper that runs without a menu, which also tests saving when no menu has been opened.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/data/MenuScene.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

// The menu's screens over the shipped content and a fresh data folder. Restarting makes a new world
// over the same data folder, which is what the preference store sees of a new run of the program.
class MenuFlowTest : public GameTest {
 protected:
  void OpenMenu() {
    const std::vector<engine::SceneObject*> roots = menuscene::BuildMenu(world());
    // The shop is the second root in the menu document, so reordering that document means changing
    // this index.
    shop = roots.at(1);
    Tick();
  }
  void Restart() {
    RestartGame();
    // The old input was built for the world that is now gone. The shop pointer is stale as well
    // until OpenMenu sets it again.
    input = std::make_unique<touch::ScriptedInput>(world());
  }
  void Press(const char* button) {
    input->Tap(button);
    Tick();
  }
  std::string ShopText(const char* path) {
    // The path must lead to an existing child that has a Text, as neither lookup is checked for
    // null.
    return menuscene::Child(*shop, path)->GetComponent<engine::Text>()->text();
  }
  int32_t Money() { return DataHolder::GetEconomyData()->GetMoney(); }
  // Looked up on every call, so that after a restart it reads the new data and not a reference
  // from the old run.
  const Character& Nova() { return DataHolder::GetCharacterData()->Characters()[1]; }

  std::unique_ptr<touch::ScriptedInput> input = std::make_unique<touch::ScriptedInput>(world());
  engine::SceneObject* shop = nullptr;
};

TEST_F(MenuFlowTest, WhatThePlayerBoughtSurvivesARestartAndTheStartingMoneyComesOnce) {
  OpenMenu();
  EXPECT_EQ(Money(), 150) << "the starting money";
  EXPECT_EQ(ShopText("Money"), "150");

  Press("NextCharacter");
  ASSERT_TRUE(Nova().isLocked());
  DataHolder::GetEconomyData()->AddMoney(2000);  // as a rewarded ad pays
  Press("UnlockCharacter");
  Press("UpgradeHealth");
  Press("SelectCharacter");
  EXPECT_FALSE(Nova().isLocked());
  // Nova costs 1000 and her first health step 30, which leaves 1120; a second grant after the
  // restart would show as 1270.
  EXPECT_EQ(Money(), 150 + 2000 - 1000 - 30);
  EXPECT_EQ(DataHolder::GetCharacterData()->SelectedCharacterIndex(), 1);
  EXPECT_EQ(ShopText("Health/Value"), "96");

  Restart();
  OpenMenu();
  EXPECT_EQ(Money(), 1120) << "as left, not granted again";
  EXPECT_EQ(ShopText("Money"), "1120");
  EXPECT_FALSE(Nova().isLocked());
  EXPECT_EQ(Nova().upgrades[0].currentValue(), 96);
  EXPECT_EQ(Nova().upgrades[0].currentUpgrade(), 1);
  // One step was bought, so the price of the next has gone from 30 to 40.
  EXPECT_EQ(Nova().upgrades[0].price(), 40);
  EXPECT_TRUE(DataHolder::GetCharacterData()->Characters()[2].isLocked());
  EXPECT_EQ(DataHolder::GetCharacterData()->SelectedCharacter().name, "Nova") << "the player's choice holds";

  // The shop opens on the first character again although Nova is the one selected, so a single
  // press leads to her.
  Press("NextCharacter");
  EXPECT_EQ(ShopText("Name"), "Nova");
  EXPECT_EQ(ShopText("Health/Value"), "96");
  EXPECT_EQ(ShopText("Price"), "");

  Press("LoadSelectedLevel");
  Tick(5);
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "1");
  EXPECT_TRUE(DataPersistance::Instance().sceneObject().scene().persistent()) << "kept across the load";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(MenuFlowTest, TheMenuLoadedAgainReloadsTheStoredValuesThroughItsDuplicateManager) {
  OpenMenu();
  DataHolder::GetCharacterData()->Characters()[0].upgrades[0].SetCurrentValue(999);  // never saved
  world().Get<engine::Scenes>().LoadScene("1");
  Tick();
  // The manager from the first menu was kept across the load, so this menu brings a second one,
  // which loads the store and then removes itself.
  OpenMenu();
  EXPECT_EQ(DataHolder::GetCharacterData()->Characters()[0].upgrades[0].currentValue(), 100);
  EXPECT_EQ(world().FindAll<DataPersistance>().size(), 1u);
}

// Plays the shipped stage `scene` to its win: its boss made at once and killed.
void WinStage(engine::World& world, const char* scene) {
  ASSERT_NE(world.Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
  // One frame lets the scene start before its StoryMode is asked for a boss.
  world.Tick(1.0f / 60);
  StoryMode::Instance().CreateBoss();
  ASSERT_TRUE(StoryMode::Instance().bossHealth);
  StoryMode::Instance().bossHealth->Deal(100000.0f);
  // No Tick comes between the blow and this check, so the win has to be set by the boss's death
  // itself.
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GameWin);
}

TEST_F(MenuFlowTest, WinningAStageUnlocksTheLevelAfterItForGoodAndTheLevelScreenOpensThere) {
  const std::shared_ptr<LevelData> levels = DataHolder::GetLevelData();
  // Started on its own, as `--scene 2` does: the level that is played counts, not the stored stage,
  // and the unlock reaches the snapshot though no menu ran before.
  WinStage(world(), "2");
  EXPECT_TRUE(levels->levels[0].isLocked());
  EXPECT_FALSE(levels->levels[1].isLocked()) << "the level won";
  EXPECT_FALSE(levels->levels[2].isLocked()) << "the level after it";
  EXPECT_TRUE(levels->levels[3].isLocked());

  Restart();
  EXPECT_FALSE(DataHolder::GetLevelData()->levels[2].isLocked()) << "kept over a restart";
  // Stage 2 opened indexes 1 and 2. Stage 1 now adds index 0 and stage 4 index 3, so all four are
  // open before the next restart.
  WinStage(world(), "1");
  EXPECT_FALSE(DataHolder::GetLevelData()->levels[0].isLocked());
  WinStage(world(), "4");  // the last: nothing after it
  EXPECT_FALSE(DataHolder::GetLevelData()->levels[3].isLocked());

  Restart();
  OpenMenu();
  // Fetched again because the pointer at the top of the test belongs to the first run's data.
  const std::shared_ptr<LevelData> reloaded = DataHolder::GetLevelData();
  for (int index = 0; index < 4; ++index)
    EXPECT_FALSE(reloaded->levels[static_cast<size_t>(index)].isLocked())
        << "level " << index << " after a restart";
  EXPECT_EQ(reloaded->SelectedLevelIndex(), 3) << "the screen opens on the last unlocked level";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
