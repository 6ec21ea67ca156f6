// What the menu's screens tell the player: the money, a paid ad, the character played with, a
// refused purchase, and the locked levels with what unlocks them.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"

namespace {

namespace ads = Harrowdale::HeyzapMediation;

// Click and Press both run two frames, so a test can read the screens straight after them.
class MenuScreensTest : public GameTest {
 protected:
  // The shipped menu, its ad question answered.
  void Menu() {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("MainMenu"), nullptr);
    Tick(2);
    Click("ConsentPanel/Decline");
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(leveltest::Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
    Tick(2);
  }
  void Press(const char* button) {
    input.Tap(button);
    Tick(2);
  }
  engine::SceneObject& Object(std::string_view path) { return leveltest::Find(world(), path); }
  std::string Shown(std::string_view path) { return Object(path).GetComponent<engine::Text>()->text(); }
  bool Showing(std::string_view path) { return Object(path).activeInHierarchy(); }
  // Read from the shared data, so a test can tell a wrong balance from a text that was not
  // refreshed.
  int32_t Money() { return DataHolder::GetEconomyData()->GetMoney(); }

  touch::ScriptedInput input{world()};
};

TEST_F(MenuScreensTest, TheMenuShowsTheMoneyAndAPaidAdSaysPlusOneHundred) {
  Menu();
  EXPECT_EQ(Shown("MainPanel/Money"), "150");
  EXPECT_FALSE(Showing("RewardNotice"));
  auto& network = *world().Get<mediation::Mediation>().localNetwork();
  world().RunFor(2.0f);  // the rewarded ad is fetched
  Click("Reward Ad");
  // The ad's view hangs below the ad singleton's object, not in the menu scene, so it is looked up
  // from there.
  auto& view = *ads::HeyzapSingleton::Instance().sceneObject().GetComponentInChildren<ads::HouseAdView>();
  ASSERT_TRUE(view.showingAd());
  world().RunFor(10.5f);  // watched to the end
  // The ad is still on screen but marked as played: the reward, 150 + 100 = 250, is paid before
  // the ad is closed.
  ASSERT_TRUE(network.onScreen() && network.onScreen()->played);
  EXPECT_EQ(Money(), 250);
  EXPECT_EQ(Shown("MainPanel/Money"), "250") << "at once, not at the next purchase";
  EXPECT_TRUE(Showing("RewardNotice"));
  EXPECT_EQ(Shown("RewardNotice"), "+100");
  view.closeButton()->Click();
  // The notice is timed, so game time has to pass after the close before it can be gone.
  world().RunFor(3.0f);
  EXPECT_FALSE(Showing("RewardNotice")) << "a moment later it is gone";
}

TEST_F(MenuScreensTest, TheShopMarksTheCharacterPlayedWithAndSaysWhyAPurchaseIsRefused) {
  Menu();
  Click("ShopButton");
  EXPECT_TRUE(Showing("Selected")) << "Rex, played with";
  Press("NextCharacter");
  // Browsing alone does not change who is played with: Nova is shown, but Rex is still selected.
  EXPECT_FALSE(Showing("Selected"));
  EXPECT_FALSE(Showing("Refusal"));
  Press("UnlockCharacter");  // 1000 for Nova, 150 in hand
  EXPECT_TRUE(Showing("Refusal"));
  EXPECT_EQ(Shown("Refusal"), "Not enough money");
  // With 1150 in hand the same purchase goes through and leaves 150; only then can Nova be
  // selected.
  DataHolder::GetEconomyData()->AddMoney(1000);
  Press("UnlockCharacter");
  Press("SelectCharacter");
  EXPECT_TRUE(Showing("Selected")) << "Nova now";
  // Back to Rex, who has lost the mark to Nova.
  Press("PreviousCharacter");
  EXPECT_FALSE(Showing("Selected"));
}

TEST_F(MenuScreensTest, TheLevelScreenShowsLockedLevelsAndWhatUnlocksThem) {
  // Index 1 is Harbour, which the screen lists as "Level 2" because its rows count from 1. The
  // lock is opened before the menu loads, so the screen is drawn from it.
  DataHolder::GetLevelData()->levels[1].SetIsLocked(false);
  Menu();
  Click("LevelSelectionButton");
  EXPECT_EQ(Shown("Level 1"), "Outskirts");
  EXPECT_FALSE(Showing("Lock 1")) << "the first level is always playable";
  EXPECT_EQ(Shown("Level 2"), "Harbour");
  EXPECT_FALSE(Showing("Lock 2"));
  // A locked row names the level before it, so Foundry asks for a win in Harbour even though
  // Harbour is already open to play.
  EXPECT_EQ(Shown("Level 3"), "Foundry - Win Harbour to unlock");
  EXPECT_TRUE(Showing("Lock 3"));
  EXPECT_EQ(Shown("Level 4"), "Citadel - Win Foundry to unlock");
  EXPECT_TRUE(Showing("Lock 4"));
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
