// Whole runs of the shipped game as the program sets it up (settings, the bundled backend it starts
// itself, the world over the shipped content), headless, from the first scene of the build.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/ProgramWorld.hpp"
#include "app/skirmish/BundledBackend.hpp"
#include "app/skirmish/Game.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTypes.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "support/TempDir.hpp"

namespace {

class WholeGameTest : public ProgramWorld {
 protected:
  // A run of the program over the test's data folder, from the first scene of the build to the menu.
  void StartTheProgram() {
    Start();
    input = std::make_unique<touch::ScriptedInput>(*world);
    engine::Scenes& scenes = world->Get<engine::Scenes>();
    ASSERT_NE(scenes.LoadSceneNow(scenes.NameAt(0)), nullptr);
    world->RunFor(6.0f);  // the splash, then the menu's load
    ASSERT_EQ(Active(), "MainMenu");
    // The ad question of a first run covers the menu; the player answers it before anything else.
    if (leveltest::Find(*world, "ConsentPanel").activeInHierarchy()) Click("ConsentPanel/Decline");
  }
  void Stop() override {
    input.reset();
    ProgramWorld::Stop();
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(leveltest::Find(*world, path).GetComponent<engine::Button>()->Click()) << path;
    world->RunFor(0.1f);
  }
  void Press(const char* button) {
    input->Tap(button);
    world->Tick(1.0f / 60);
  }
  std::string Active() { return world->Get<engine::Scenes>().activeSceneName(); }
  // A full-screen ad owns the screen until it is closed, once it may be, as a player does.
  void CloseTheAd() {
    for (auto* view : world->FindAll<Harrowdale::HeyzapMediation::HouseAdView>()) {
      for (int frame = 0; frame < 60 * 30 && view->showingAd(); ++frame) {
        if (view->closeButton()->isActiveAndEnabled()) view->closeButton()->Click();
        world->Tick(1.0f / 60);
      }
      EXPECT_FALSE(view->showingAd());
    }
  }

  std::unique_ptr<touch::ScriptedInput> input;
};

TEST_F(WholeGameTest, AChallengeRunStartedFromTheMenuPutsItsScoreOnTheBundledBackend) {
  StartTheProgram();
  ASSERT_TRUE(TickUntil([] { return PlayFabManager::isLoggedIn; }));
  Click("ChallengeModeButton");
  ASSERT_EQ(Active(), "ChallengeMode");
  Press("Jump");  // a first run shows the controls; any input dismisses them

  world->RunFor(10.0f);  // the first ship crosses the arena and drops three robots
  EXPECT_EQ(leveltest::KillAll(*world), 3u);
  world->FindFirst<KX_CharacterHealth>()->Deal(10000);
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GameOver);

  int32_t stored = -1;
  ASSERT_TRUE(TickUntil([&] {
    if (stored == 3) return true;
    PlayFabManager::Instance().GetLeaderboardAroundPlayerRequest(
        "highscore",
        [&](const protocol::GetLeaderboardAroundPlayerResult& result) {
          if (!result.Leaderboard.empty()) stored = result.Leaderboard.front().StatValue;
        },
        nullptr);
    for (int i = 0; i < 10; ++i) {
      world->Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return stored == 3;
  })) << "the backend holds "
      << stored;
}

TEST_F(WholeGameTest, WhatThePlayerBuysInTheShopIsThereInTheNextRunAndTheLevelsStartStageOne) {
  StartTheProgram();
  EconomyData& economy = *DataHolder::GetEconomyData();
  CharacterData& characters = *DataHolder::GetCharacterData();
  EXPECT_EQ(economy.GetMoney(), 150) << "the starting money, granted on the first run";

  Click("ShopButton");
  Press("NextCharacter");
  ASSERT_TRUE(characters.ShowingCharacter().isLocked());
  economy.AddMoney(2000);  // as a rewarded ad pays
  Press("UnlockCharacter");
  Press("UpgradeHealth");
  Press("SelectCharacter");
  const int32_t money = economy.GetMoney();
  const int32_t health = characters.Characters()[1].upgrades[0].currentValue();
  EXPECT_LT(money, 2150) << "bought";

  StartTheProgram();
  EXPECT_EQ(DataHolder::GetEconomyData()->GetMoney(), money) << "as left, not granted again";
  const Character& bought = DataHolder::GetCharacterData()->Characters()[1];
  EXPECT_FALSE(bought.isLocked());
  EXPECT_EQ(bought.upgrades[0].currentValue(), health);
  EXPECT_EQ(bought.upgrades[0].currentUpgrade(), 1);

  Click("LevelSelectionButton");
  CloseTheAd();  // the level screen's interstitial
  Press("LoadSelectedLevel");
  world->RunFor(0.2f);
  EXPECT_EQ(Active(), "1");
}

}  // namespace
