/*
 * Runs the ad manager with the local network and the view that draws its ads, so requests,
 * loading, drawing and closing are tested together. Ads need time to load here, which is why tests
 * call Loaded() first and wait again before a second ad. The manager passes a request to the
 * network, the view draws what the network holds on a following frame, and clicks on the view's
 * buttons lead back to reward events and the volume. The view is looked up among the manager's
 * children, so asking for it also brings up the manager.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/HeyzapMediation/AdsTest.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/Harrowdale/HeyzapMediation/ShowAdOnEnable.hpp"
#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"

namespace {

namespace ads = Harrowdale::HeyzapMediation;

// The ad manager over the local network of house ads, as the game runs it.
class HouseAdViewTest : public GameTest {
 protected:
  ads::HeyzapSingleton& Manager() { return ads::HeyzapSingleton::Instance(); }
  ads::HouseAdView& View() {
    auto* view = Manager().sceneObject().GetComponentInChildren<ads::HouseAdView>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  mediation::LocalNetwork& Network() { return *world().Get<mediation::Mediation>().localNetwork(); }
  // The manager started and its ads loaded.
  void Loaded() {
    // The manager has to be there before time runs, as its first frame starts the network and the
    // rest of the 2 s lets the ads load.
    Manager();
    world().RunFor(2.0f);
  }
};

TEST_F(HouseAdViewTest, AnInterstitialOnThePauseScreenIsDrawnClosedAndPaced) {
  Loaded();
  Manager().heyzapData->minTimeBetweenAdRequestsInSeconds = 10.0f;
  engine::SceneObject& pause = world().CreateObject("Pause Screen");
  // Switched off before the component is added, so that enabling, which sends the request, happens
  // after the tag is set.
  pause.SetActive(false);
  pause.AddComponent<ads::ShowAdOnEnable>()._adTag = AdTags::Pause;
  world().time().SetTimeScale(0);  // the game is paused

  pause.SetActive(true);
  Tick();
  ASSERT_TRUE(View().showingAd());
  // The close button is missing when the ad opens and works 2 s later, although the time scale is
  // 0.
  EXPECT_FALSE(View().closeButton()->isActiveAndEnabled());
  world().RunFor(2.0f);
  ASSERT_TRUE(View().closeButton()->Click());
  Tick();
  EXPECT_FALSE(View().showingAd());

  // Opened again within the pause: nothing, even once the ad is loaded again.
  world().RunFor(3.0f);
  pause.SetActive(false);
  pause.SetActive(true);
  Tick();
  EXPECT_FALSE(View().showingAd());
  // About 2 + 3 = 5 s after the ad was shown the 10 s pause still held. Another 6 s make 11 s, so
  // this opening shows an ad.
  world().RunFor(6.0f);
  pause.SetActive(false);
  pause.SetActive(true);
  Tick();
  EXPECT_TRUE(View().showingAd());
}

TEST_F(HouseAdViewTest, ARewardedAdCountsDownMutesAndCanBeSkippedForNoReward) {
  Loaded();
  world().Get<engine::Platform>().SetAudioVolume(0.5f);
  auto& listener = world().CreateObject("Listener").AddComponent<RewardListener>();
  Manager().ShowRewardAd("free-currency");
  Tick();
  EXPECT_EQ(View().countdownText(), "Reward in 10");
  EXPECT_EQ(world().Get<engine::Platform>().AudioVolume(), 0.0f);
  // Skipping raises the event and restores the sound within the click itself, with no frame in
  // between. The volume comes back at 1 and not at the earlier 0.5.
  ASSERT_TRUE(View().skipButton()->Click());
  EXPECT_EQ(listener.heard, std::vector<std::string>{"skipped free-currency"});
  EXPECT_EQ(world().Get<engine::Platform>().AudioVolume(), 1.0f);

  world().RunFor(2.0f);
  Manager().ShowRewardAd("free-currency");
  // Ten seconds use up the countdown. The skip button is then gone, and closing the ad leaves the
  // reward in place.
  world().RunFor(10.0f);
  EXPECT_FALSE(View().skipButton()->isActiveAndEnabled());
  ASSERT_TRUE(View().closeButton()->Click());
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"skipped free-currency", "completed free-currency"}));
}

TEST_F(HouseAdViewTest, TheBannerAndTheTestScreenAreDrawnWhileTheNetworkHasThem) {
  // Set before Loaded(), because the manager opens the test screen while it starts.
  Manager().heyzapData->showTestSuite = true;
  Loaded();
  EXPECT_TRUE(View().showingTestSuite());
  ASSERT_TRUE(View().testSuiteCloseButton()->Click());
  Manager().ShowBannerAd("top");
  Tick();
  EXPECT_FALSE(View().showingTestSuite());
  EXPECT_TRUE(View().showingBanner());
  Manager().HideBanner();
  Tick();
  EXPECT_FALSE(View().showingBanner());
  // Hiding stops the drawing but leaves the banner with the network; it is not destroyed.
  EXPECT_TRUE(Network().banner());
}

}  // namespace
