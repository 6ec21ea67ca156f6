/*
 * Checks the ad manager from both sides: the calls it sends to the scripted client, and what it
 * does with the reports that come back. Coming up, it passes the consent on and sets its
 * listeners; its first frame starts the service, fetches the fixed places and opens the way for
 * full-screen ads. From then on canShowAd and timer decide whether an interstitial or video may be
 * shown, while rewarded ads bypass both. Most tests call Started() first, and those about the
 * first frame call manager() and Tick() themselves.
 */
#include <gtest/gtest.h>

#include "game/Harrowdale/HeyzapMediation/AdsTest.hpp"

namespace {

using mediation::AdKind;
using Lines = std::vector<std::string>;

TEST_F(AdsTest, TheStoredConsentGoesInBeforeTheServiceStartsThenTheFixedPlacesAreFetched) {
  // Asking for the manager is enough to send the consent and set the listeners. The service itself
  // is started by the first frame, so the consent is known to it by then.
  manager();
  EXPECT_EQ(ads().calls(), Lines{"consent false"});
  EXPECT_FALSE(manager().canShowAd);
  EXPECT_FALSE(preferences().HasKey(Constants::KEY_GDPR_CONSENT)) << "nothing is stored without an answer";
  EXPECT_TRUE(ads().HasListener(AdKind::Rewarded));
  EXPECT_TRUE(ads().HasListener(AdKind::Interstitial));
  EXPECT_TRUE(ads().HasListener(AdKind::Video));
  Tick();
  EXPECT_EQ(ads().calls(),
            (Lines{"consent false", "start local-house-ads-publisher-0000001 0",
                   "fetch interstitial Settings", "fetch interstitial Pause",
                   "fetch interstitial LevelSelect", "fetch video GameOver", "fetch video GameWin"}));
  EXPECT_TRUE(manager().canShowAd);
  EXPECT_EQ(manager().timer, 60.0f);  // the shipped pause
}

TEST_F(AdsTest, AnAnsweredConsentIsPassedAtTheNextStartAndTheTestScreenOpensWhenAsked) {
  preferences().SetInt(Constants::KEY_GDPR_CONSENT, 1);
  world().Get<engine::Settings>().Set(Harrowdale::HeyzapMediation::HeyzapData::kPublisherIdSetting,
                                      std::string("0123456789abcdef0123456789abcdef0"));
  // The data object takes the publisher id from the settings as it is built, so the setting comes
  // first. The id is then copied into the manager's own data before the frame that starts the
  // service.
  Harrowdale::HeyzapMediation::HeyzapData fromSettings;
  EXPECT_EQ(fromSettings.heyzapId, "0123456789abcdef0123456789abcdef0");
  manager().heyzapData->showTestSuite = true;
  manager().heyzapData->heyzapId = fromSettings.heyzapId;
  Tick();
  EXPECT_EQ(Lines(ads().calls().begin(), ads().calls().begin() + 3),
            (Lines{"consent true", "start 0123456789abcdef0123456789abcdef0 0", "test suite"}));

  manager().Set_GDPR_Consent(false);
  // The fallback of -1 tells a stored 0, a declined consent, from a key that was never written.
  EXPECT_EQ(preferences().GetInt(Constants::KEY_GDPR_CONSENT, -1), 0);
  EXPECT_EQ(ads().calls().back(), "consent false");
}

TEST_F(AdsTest, AFullScreenAdAskedForBeforeTheFirstFrameIsNotShown) {
  ads().SetAvailable(AdKind::Interstitial, "Pause");
  ads().SetAvailable(AdKind::Rewarded, "free-currency");
  // This ad is ready and still refused, because canShowAd is false until the first frame. The
  // refusal is final: after the frame one new request gives one interstitial, not two.
  manager().ShowInterstitialAd("Pause");
  manager().ShowVideoAd("Pause");
  manager().ShowRewardAd("free-currency");
  EXPECT_EQ(Shows(), Lines{"show rewarded free-currency"});
  Tick();
  manager().ShowInterstitialAd("Pause");
  EXPECT_EQ(Shows(), (Lines{"show rewarded free-currency", "show interstitial Pause"}));
}

TEST_F(AdsTest, WithinThePauseNoFullScreenAdIsShownEvenForAnotherTagWhileARewardedOneIs) {
  Started(2.0f);
  manager().ShowInterstitialAd("Pause");
  Shown(AdKind::Interstitial, "Pause");
  EXPECT_FALSE(manager().canShowAd);
  // The Settings and GameOver ads were made ready by Started(), so it is the running pause that
  // stops them and not a lack of ads.
  manager().ShowInterstitialAd("Settings");
  manager().ShowVideoAd("GameOver");
  manager().ShowRewardAd("free-currency");
  manager().ShowInterstitialAd("Nowhere");  // nothing ready there
  EXPECT_EQ(Shows(), (Lines{"show interstitial Pause", "show rewarded free-currency"}));
  EXPECT_FALSE(manager().canShowAd) << "a rewarded ad neither checks nor starts the pause";

  // The pause counts real time, so it runs out while the game is paused too; the refused requests
  // are not shown later.
  world().time().SetTimeScale(0);
  // 1.9 s falls short of the 2 s pause and 0.1 s more completes it. The timer then holds the full
  // 2 s again, ready for the next ad.
  world().RunFor(1.9f);
  EXPECT_FALSE(manager().canShowAd);
  world().RunFor(0.1f);
  EXPECT_TRUE(manager().canShowAd);
  EXPECT_EQ(manager().timer, 2.0f);
  EXPECT_EQ(Shows().size(), 2u);
  manager().ShowVideoAd("GameOver");
  EXPECT_EQ(Shows().back(), "show video GameOver");
}

TEST_F(AdsTest, WithNoPauseTheNextFrameAllowsTheNextAd) {
  Started(0.0f);
  manager().ShowVideoAd("GameWin");
  Shown(AdKind::Video, "GameWin");
  // Even a pause of zero is ended by a frame and not by the show report, so a second ad within the
  // same frame is refused.
  manager().ShowVideoAd("GameOver");
  EXPECT_EQ(Shows(), Lines{"show video GameWin"});
  Tick();
  manager().ShowVideoAd("GameOver");
  EXPECT_EQ(Shows(), (Lines{"show video GameWin", "show video GameOver"}));
}

TEST_F(AdsTest, UntaggedRequestsAskTheServicesDefaultPlace) {
  Started();
  // Started() readies tagged places only. A ready ad under a tag does not stand in for the default
  // place, which has to be made available by itself.
  manager().ShowInterstitialAd();
  EXPECT_TRUE(Shows().empty());
  ads().SetAvailable(AdKind::Interstitial, "");
  ads().SetAvailable(AdKind::Rewarded, "");
  EXPECT_TRUE(manager().IsRewardVideoAvailable());
  manager().ShowInterstitialAd();
  manager().ShowRewardAd();
  EXPECT_EQ(Shows(), (Lines{"show interstitial ", "show rewarded "}));
}

TEST_F(AdsTest, RemovedAdsLeaveOnlyTheRewardedOnesForGood) {
  Started();
  manager().ShowBannerAd("bottom");
  manager().Remove_Ads();
  EXPECT_EQ(preferences().GetInt(Constants::KEY_ADS_REMOVED), 1);
  manager().ShowInterstitialAd("Pause");
  manager().ShowVideoAd("GameOver");
  manager().ShowBannerAd("top");
  manager().ShowRewardAd("free-currency");
  // The log is compared whole: the refused interstitial, video and banner leave no line at all,
  // and the banner already on screen is destroyed at once.
  EXPECT_EQ(ads().calls(), (Lines{"banner show bottom", "banner destroy", "show rewarded free-currency"}));
  EXPECT_TRUE(ads().HasListener(AdKind::Interstitial)) << "listeners set before stay";

  // At the next start only the rewarded listener is set.
  TearDownWorld();
  // The same data folder keeps the stored removal across the restart. The new world has neither
  // the scripted client nor the game types that the fixture gave the first one, so both go in
  // before the manager is asked for.
  RestartWorld(OptionsFor(dataDir));
  world().Get<mediation::Mediation>().Use(std::make_unique<mediation::ScriptedClient>());
  RegisterGameTypes(world().Get<engine::TypeRegistry>());
  manager();
  EXPECT_TRUE(ads().HasListener(AdKind::Rewarded));
  EXPECT_FALSE(ads().HasListener(AdKind::Interstitial));
  EXPECT_FALSE(ads().HasListener(AdKind::Video));
}

TEST_F(AdsTest, SoundMutesTheGameAndTheVolumeComesBackFull) {
  Started();
  // A volume other than 1 shows that the end of an ad's sound sets full volume and does not bring
  // back the earlier 0.3.
  world().Get<engine::Platform>().SetAudioVolume(0.3f);
  for (AdKind kind : {AdKind::Video, AdKind::Rewarded, AdKind::Interstitial}) {
    ads().Report(kind, "audio_starting", "GameOver");
    EXPECT_EQ(volume(), 0.0f);
    ads().Report(kind, "audio_finished", "GameOver");
    EXPECT_EQ(volume(), 1.0f);
  }
  // None of these reports starts the pause, and neither does the show of a rewarded ad. The show
  // of an interstitial or a video does.
  for (const char* ignored : {"hide", "click", "failed", "available", "fetch_failed"})
    ads().Report(AdKind::Interstitial, ignored, "Pause");
  EXPECT_TRUE(manager().canShowAd);
  ads().Report(AdKind::Rewarded, "show", "free-currency");
  EXPECT_TRUE(manager().canShowAd);
}

TEST_F(AdsTest, ARewardedOutcomeIsRaisedWithItsTagAndWithNobodyListeningChangesNothing) {
  Started();
  // This outcome comes before the listener exists and is not kept for it, so the list below begins
  // with the second report.
  EXPECT_TRUE(ads().Report(AdKind::Rewarded, "incentivized_result_complete", "free-currency"));
  auto& listener = world().CreateObject("Listener").AddComponent<RewardListener>();
  ads().Report(AdKind::Rewarded, "incentivized_result_complete", "free-currency");
  ads().Report(AdKind::Rewarded, "incentivized_result_incomplete", "lives");
  // An outcome reported for an interstitial raises no event, which leaves two entries for the
  // three reports.
  ads().Report(AdKind::Interstitial, "incentivized_result_complete", "free-currency");
  EXPECT_EQ(listener.heard, (Lines{"completed free-currency", "skipped lives"}));
  EXPECT_TRUE(manager().canShowAd);
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndAReportAfterTheManagerIsGoneIsDropped) {
  Manager& first = Started();
  engine::SceneObject& other = world().CreateObject(std::string(Constants::NAME_AD_MANAGER));
  other.AddComponent<Manager>();
  // The second manager is gone as soon as it is added, without waiting for the frame's end, so the
  // reference AddComponent returned must not be used.
  EXPECT_EQ(other.GetComponent<Manager>(), nullptr);
  EXPECT_EQ(&manager(), &first);
  // Destroyed at once, so that the manager is already gone when the two reports arrive. Both still
  // return true.
  engine::DestroyImmediate(first.sceneObject());
  EXPECT_TRUE(ads().Report(AdKind::Video, "show", "GameOver"));
  EXPECT_TRUE(ads().Report(AdKind::Rewarded, "incentivized_result_complete", "free-currency"));
}

}  // namespace
