/*
 * Plays whole scenes against the scripted ad client and checks what their buttons, panels and
 * level states ask of it. A test loads a scene, lets Started() make the usual ads ready and empty
 * the call log, then clicks or changes the level state and reads the recorded requests. The
 * service's side is played by hand through Report() and Shown(), whose effects show up in the
 * money and in the pacing of later ads.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/ui/Button.hpp"
#include "game/Harrowdale/HeyzapMediation/AdsTest.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/level/LevelTestKit.hpp"

namespace {

using leveltest::Find;
using mediation::AdKind;
using Lines = std::vector<std::string>;

// The shipped scenes with their ad placements, over the scripted ad client.
class AdScenesTest : public AdsTest {
 protected:
  void Load(const std::string& scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr) << scene;
    Tick();
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
  }
  // Reads the same economy asset that the reward button pays into. The tests compare with an
  // earlier reading, so they don't depend on the starting balance.
  int Money() { return engine::Resources::Load<EconomyData>("Data/EconomyData")->GetMoney(); }
};

TEST_F(AdScenesTest, TheMenuAsksForConsentOnceAndPassesTheAnswerOn) {
  Load("MainMenu");
  ASSERT_TRUE(Find(world(), "ConsentPanel").activeSelf());
  // With no stored answer the service is first told false. The click then sends true as the latest
  // call and stores 1, and that stored value keeps the panel closed on the second load.
  EXPECT_EQ(ads().calls().front(), "consent false");
  Click("ConsentPanel/Accept");
  EXPECT_FALSE(Find(world(), "ConsentPanel").activeSelf());
  EXPECT_EQ(ads().calls().back(), "consent true");
  EXPECT_EQ(preferences().GetInt(Constants::KEY_GDPR_CONSENT), 1);

  Load("MainMenu");
  EXPECT_FALSE(Find(world(), "ConsentPanel").activeSelf());
}

TEST_F(AdScenesTest, TheMenusRewardButtonPaysOncePerCompletedAdAndItsBannerComesAndGoes) {
  Load("MainMenu");
  // Called after Load() because it clears the log, including the banner shown as the menu opened.
  // That is why the banner list further down starts with a destroy.
  Started();
  const int before = Money();
  Click("Reward Ad");
  EXPECT_EQ(Shows(), Lines{"show rewarded free-currency"});
  ads().Report(AdKind::Rewarded, "incentivized_result_complete", "free-currency");
  EXPECT_EQ(Money(), before + 100);
  // Payment follows the report and not the click: one click, then complete, incomplete and
  // complete again give 100 + 0 + 100 = 200.
  ads().Report(AdKind::Rewarded, "incentivized_result_incomplete", "free-currency");
  EXPECT_EQ(Money(), before + 100);
  ads().Report(AdKind::Rewarded, "incentivized_result_complete", "free-currency");
  EXPECT_EQ(Money(), before + 200);

  // Hiding the panel takes the banner away and showing it again asks for a new one.
  Find(world(), "MainPanel").SetActive(false);
  Find(world(), "MainPanel").SetActive(true);
  EXPECT_EQ(ads().CallsStartingWith("banner"), (Lines{"banner destroy", "banner show top"}));
  Click("LevelSelectionButton");
  EXPECT_EQ(Shows().back(), "show interstitial LevelSelect");
}

TEST_F(AdScenesTest, ThePauseScreensInterstitialIsPaced) {
  preferences().SetInt(Constants::KEY_GDPR_CONSENT, 0);
  Load("1");
  Started(30.0f);
  LevelManager& level = LevelManager::Instance();
  level.ChangeState(LevelStates::Pause);
  EXPECT_EQ(Shows(), Lines{"show interstitial Pause"});
  // The 30 s pause is running from this report on. At 10 s the second request is refused, and at
  // 30.1 s the third goes through.
  Shown(AdKind::Interstitial, "Pause");
  level.ChangeState(LevelStates::GamePlay);
  world().RunFor(10.0f);
  level.ChangeState(LevelStates::Pause);
  EXPECT_EQ(Shows().size(), 1u) << "within the pause";
  world().RunFor(20.1f);  // the pause runs on while the game is paused
  // A refused request is not kept and the level is already in Pause, so it has to leave that state
  // and enter it again to ask anew.
  level.ChangeState(LevelStates::GamePlay);
  level.ChangeState(LevelStates::Pause);
  EXPECT_EQ(Shows(), (Lines{"show interstitial Pause", "show interstitial Pause"}));
}

TEST_F(AdScenesTest, TheEndOfALevelAsksForItsVideo) {
  Load("ChallengeMode");
  Started();
  LevelManager::Instance().ChangeState(LevelStates::GameOver);
  EXPECT_EQ(Shows(), Lines{"show video GameOver"});
}

TEST_F(AdScenesTest, TheMenusPromotionButtonsOpenTheirPages) {
  Load("MainMenu");
  // AnotherGame comes last because the check on back() expects its address. ShareApp is clicked
  // separately, as it fills the share sheet instead of opening a page.
  for (const char* kind : {"RateMyGame", "MoreGames", "FacebookPage", "PrivacyPolicy", "AnotherGame"})
    Click(std::string("Promo ") + kind);
  EXPECT_EQ(openedAddresses().size(), 5u);
  EXPECT_EQ(openedAddresses().back(), "https://play.google.com/store/apps/details?id=com.harrowdale.racer");
  Click("Promo ShareApp");
  ASSERT_EQ(shareSheet().requests().size(), 1u);
  EXPECT_TRUE(
      shareSheet().requests()[0].body.starts_with("I'm loving this new game! https://play.google.com/"));
}

}  // namespace
