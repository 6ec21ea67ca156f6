/*
 * Takes the in-process ad network through start, fetch, show and close, with time passed in by
 * hand. The fixture's listeners turn each report into a line, and Heard hands out the lines and
 * empties the list, so a test compares just what happened since it last asked. Loading and
 * countdowns move on only as Advance calls Update, which lets a test stop one frame short of a
 * limit and then step over it. The last test goes through Mediation in a whole world instead, to
 * see which clock the network is fed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"
#include "support/WorldTest.hpp"

namespace {

using mediation::AdKind;
using mediation::LocalNetwork;
using Lines = std::vector<std::string>;

// A started network with short, round timings, whose listeners keep every report as
// "<kind> <state> <tag>".
class LocalNetworkTest : public testing::Test {
 protected:
  LocalNetworkTest() : network(Timings()) {
    for (AdKind kind : mediation::kAdKinds) {
      // The listener keeps `this`, which holds because the network is a member and goes away with
      // the fixture.
      network.SetDisplayListener(kind, [this, kind](const std::string& state, const std::string& tag) {
        heard.push_back(engine::NameOf(kind) + " " + state + " " + tag);
      });
    }
  }
  // Each length is different, so a test can tell which of them was applied. It is static because
  // the constructor calls it to build the network.
  static LocalNetwork::Options Timings() {
    LocalNetwork::Options options;
    options.fetchSeconds = 1.0f;
    options.closeDelaySeconds = 2.0f;
    options.videoSeconds = 3.0f;
    options.rewardedSeconds = 4.0f;
    return options;
  }
  void Start() { network.Start("a-publisher-id", 0); }
  // Advances in frames of a tenth of a second, as the frame loop would.
  void Advance(float seconds) {
    // The added half rounds to the nearest frame: 2.9 seconds are 29 frames, where cutting off a
    // product just below 29 would give 28.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i)
      network.Update(0.1f);
  }
  Lines Heard() {
    Lines lines;
    lines.swap(heard);
    return lines;
  }

  LocalNetwork network;
  Lines heard;
  engine::Log::Capture log;
};

TEST_F(LocalNetworkTest, NothingIsFetchedOrShownBeforeTheStartAndTheStartNeedsAPublisherId) {
  network.Fetch(AdKind::Interstitial, "Pause");
  // A fetch or a show before the start fails with a report, while a banner asked for too early is
  // remembered and appears once the start succeeds.
  network.Show(AdKind::Interstitial, {"Pause"});
  network.Start("", 0);
  EXPECT_FALSE(network.started());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
  network.ShowBanner({"top"});
  Advance(5);
  EXPECT_FALSE(network.IsAvailable(AdKind::Rewarded, "free-currency"));
  EXPECT_FALSE(network.banner());
  EXPECT_EQ(Heard(), (Lines{"interstitial fetch_failed Pause", "interstitial failed Pause"}));
  Start();
  ASSERT_TRUE(network.banner()) << "the banner asked for before the start";
  EXPECT_EQ(network.banner()->position, "top");
}

TEST_F(LocalNetworkTest, AFetchedAdIsReadyForItsOwnTagAfterTheLoadingTime) {
  Start();
  network.Fetch(AdKind::Interstitial, "Pause");
  network.Fetch(AdKind::Interstitial, "Pause");  // once under way, once loaded
  network.Fetch(AdKind::Video, "");
  // Nine frames, one short of the loading time of 1 second.
  Advance(0.9f);
  EXPECT_FALSE(network.IsAvailable(AdKind::Interstitial, "Pause"));
  Advance(0.1f);
  EXPECT_TRUE(network.IsAvailable(AdKind::Interstitial, "Pause"));
  EXPECT_FALSE(network.IsAvailable(AdKind::Interstitial, "Settings"));
  EXPECT_FALSE(network.IsAvailable(AdKind::Video, "Pause"));
  EXPECT_TRUE(network.IsAvailable(AdKind::Video, "default"));
  EXPECT_TRUE(network.IsAvailable(AdKind::Rewarded, "anything"));  // loaded on its own at the start
  // The repeated fetch brings no second report. The rewarded ad comes first because its loading
  // began with the start, before the fetches.
  EXPECT_EQ(Heard(),
            (Lines{"rewarded available default", "interstitial available Pause", "video available default"}));
  // Listed by kind, not in the order of loading. The rewarded ad is held once for all tags, the
  // others one by one.
  EXPECT_EQ(network.ReadyAds(), (Lines{"interstitial Pause", "video default", "rewarded (every tag)"}));
}

TEST_F(LocalNetworkTest, AnInterstitialClosesAfterItsDelayAndIsLoadedAgain) {
  Start();
  network.Fetch(AdKind::Interstitial, "Pause");
  Advance(1);
  // Drops the loading reports, so that the comparison below begins with the show.
  Heard();
  network.Show(AdKind::Interstitial, {"Pause"});
  ASSERT_TRUE(network.onScreen());
  // Showing uses up the loaded ad.
  EXPECT_FALSE(network.IsAvailable(AdKind::Interstitial, "Pause"));
  EXPECT_FALSE(network.Skip());
  Advance(1.9f);
  EXPECT_FALSE(network.Close());
  // 19 of the 20 frames have passed, leaving 2.0 - 1.9 = 0.1; the tolerance covers the rounding of
  // the float steps.
  EXPECT_NEAR(network.onScreen()->remaining(), 0.1f, 1e-4f);
  Advance(0.1f);
  EXPECT_TRUE(network.Click());
  EXPECT_TRUE(network.Close());
  EXPECT_FALSE(network.onScreen());
  Advance(1);
  EXPECT_TRUE(network.IsAvailable(AdKind::Interstitial, "Pause"));
  // Loading starts again at the close. Had it started at the show, with 1 second of loading
  // against 2 on screen, "available" would stand before "click".
  EXPECT_EQ(Heard(), (Lines{"interstitial show Pause", "interstitial click Pause", "interstitial hide Pause",
                            "interstitial available Pause"}));
}

TEST_F(LocalNetworkTest, AVideoPlaysItsSoundThroughTheCountdownBeforeItCanBeClosed) {
  Start();
  network.Fetch(AdKind::Video, "GameOver");
  Advance(1);
  Heard();
  network.Show(AdKind::Video, {"GameOver"});
  // One frame short of the 3 seconds a video takes.
  Advance(2.9f);
  EXPECT_FALSE(network.Close());
  Advance(0.1f);
  EXPECT_TRUE(network.Close());
  EXPECT_EQ(Heard(), (Lines{"video show GameOver", "video audio_starting GameOver",
                            "video audio_finished GameOver", "video hide GameOver"}));
}

TEST_F(LocalNetworkTest, ARewardedAdWatchedToTheEndCompletesAndOneSkippedDoesNot) {
  Start();
  Advance(1);
  Heard();
  network.Show(AdKind::Rewarded, {"free-currency"});
  EXPECT_TRUE(network.onScreen()->canSkip());
  Advance(4);
  // After the full 4 seconds there is nothing left to skip, and closing reports the complete
  // result ahead of the hide.
  EXPECT_FALSE(network.Skip());
  EXPECT_TRUE(network.Close());
  EXPECT_EQ(Heard(),
            (Lines{"rewarded show free-currency", "rewarded audio_starting free-currency",
                   "rewarded audio_finished free-currency",
                   "rewarded incentivized_result_complete free-currency", "rewarded hide free-currency"}));

  network.Show(AdKind::Rewarded, {"free-currency"});  // not loaded again yet
  Advance(1);
  // The ad was reported as available for "default", yet it serves this tag too.
  network.Show(AdKind::Rewarded, {"lives"});
  Advance(1);
  EXPECT_TRUE(network.Skip());
  EXPECT_FALSE(network.onScreen());
  // A skip after 1 of 4 seconds also ends the sound before the result, so whoever pauses the
  // game's music on audio_starting still hears when to resume.
  EXPECT_EQ(Heard(),
            (Lines{"rewarded failed free-currency", "rewarded available default", "rewarded show lives",
                   "rewarded audio_starting lives", "rewarded audio_finished lives",
                   "rewarded incentivized_result_incomplete lives", "rewarded hide lives"}));
}

TEST_F(LocalNetworkTest, OneAdAtATime) {
  Start();
  network.Fetch(AdKind::Interstitial, "Pause");
  network.Fetch(AdKind::Video, "GameOver");
  Advance(1);
  Heard();
  network.Show(AdKind::Interstitial, {"Pause"});
  network.Show(AdKind::Video, {"GameOver"});
  EXPECT_EQ(network.onScreen()->kind, AdKind::Interstitial);
  // The refused show did not use up the loaded video.
  EXPECT_TRUE(network.IsAvailable(AdKind::Video, "GameOver"));
  EXPECT_EQ(Heard(), (Lines{"interstitial show Pause", "video failed GameOver"}));
}

TEST_F(LocalNetworkTest, TheBannerGoesToTheTopOrTheBottomAndIsHiddenOrReleased) {
  Start();
  network.ShowBanner({"top"});
  ASSERT_TRUE(network.banner());
  EXPECT_EQ(network.banner()->position, "top");
  network.HideBanner();
  // Hiding keeps the banner and only clears its flag; destroying it, as below, leaves none.
  EXPECT_FALSE(network.banner()->shown);
  // An unknown position falls back to the bottom with one warning, and the call also brings the
  // hidden banner back.
  network.ShowBanner({"middle"});
  EXPECT_EQ(network.banner()->position, "bottom");
  EXPECT_TRUE(network.banner()->shown);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1u);
  network.DestroyBanner();
  EXPECT_FALSE(network.banner());
}

class MediationTest : public WorldTest {};

TEST_F(MediationTest, TheLocalNetworkGetsRealTimeEveryFrameAlsoWhileTheGameIsPaused) {
  auto& mediation = world().Get<mediation::Mediation>();
  ASSERT_NE(mediation.localNetwork(), nullptr);
  mediation.client().Start("a-publisher-id", 0);
  mediation.client().Fetch(AdKind::Interstitial, "Pause");
  // Game time stands still from here on: a network fed with scaled time would never finish
  // loading.
  world().time().SetTimeScale(0);
  // The world uses its own loading time, not the fixture's 1 second, so the ad is still loading
  // after 1.4 seconds and ready by 1.5.
  world().RunFor(1.4f);
  EXPECT_FALSE(mediation.client().IsAvailable(AdKind::Interstitial, "Pause"));
  world().RunFor(0.1f);
  EXPECT_TRUE(mediation.client().IsAvailable(AdKind::Interstitial, "Pause"));
}

}  // namespace
