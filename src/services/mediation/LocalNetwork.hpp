#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/mediation/AdState.hpp"
#include "services/mediation/Client.hpp"

namespace mediation {

// An ad network on this device: it serves the publisher's own house ads, so the game's ads work
// without any outside service. Fetching takes a short simulated time in real seconds; an ad shown
// is loaded again on its own once it closes, and rewarded ads are loaded on their own from the
// start (one serves every tag). It keeps what is on the screen (the ad with its countdown, the
// banner, the test screen) for the game's house-ad views to draw, and takes the player's actions
// (close, skip, click) from them; it draws nothing itself.
//
// The ad kinds play as follows, each reporting to the listener of its kind:
//   interstitial  a picture; "show", the close button after closeDelaySeconds, "hide" on close
//   video         "show", "audio_starting", a countdown of videoSeconds, "audio_finished", then the
//                 close button; "hide" on close
//   rewarded      as the video over rewardedSeconds, then "incentivized_result_complete"; skipping
//                 before the end gives "audio_finished", "incentivized_result_incomplete", "hide"
// A show that cannot be served (not started, nothing loaded for the tag, another ad on the screen)
// reports "failed"; a fetch before the start reports "fetch_failed". A banner asked for before the
// start is shown at the start, unless it was hidden or released meanwhile.
class LocalNetwork : public Client {
 public:
  struct Options {
    float fetchSeconds = 1.5f;
    float closeDelaySeconds = 2.0f;
    float videoSeconds = 6.0f;
    float rewardedSeconds = 10.0f;
  };
  // The place an untagged request is for.
  static constexpr std::string_view kDefaultTag = "default";

  // The full-screen ad being shown.
  struct OnScreen {
    AdKind kind = AdKind::Interstitial;
    std::string tag;
    float elapsed = 0.0f;
    // The close delay of an interstitial, the play time of a video or rewarded ad.
    float length = 0.0f;
    // A video or rewarded ad has played to its end.
    bool played = false;

    float remaining() const { return elapsed < length ? length - elapsed : 0.0f; }
    bool canClose() const { return kind == AdKind::Interstitial ? remaining() <= 0.0f : played; }
    bool canSkip() const { return kind == AdKind::Rewarded && !played; }
  };
  struct Banner {
    std::string position;  // "top" or "bottom"
    bool shown = true;
  };

  LocalNetwork() : LocalNetwork(Options{}) {}
  explicit LocalNetwork(Options options);

  void SetGdprConsent(bool consent) override { consent_ = consent; }
  void Start(const std::string& publisherId, int flags) override;
  void ShowTestSuite() override { testSuiteOpen_ = true; }
  void Fetch(AdKind kind, const std::string& tag) override;
  bool IsAvailable(AdKind kind, const std::string& tag) const override;
  void Show(AdKind kind, const ShowOptions& options) override;
  void SetDisplayListener(AdKind kind, DisplayListener listener) override;
  void ShowBanner(const BannerOptions& options) override;
  void HideBanner() override;
  void DestroyBanner() override;
  void Update(float realSeconds) override;

  // The player's actions. Each returns whether it did anything.
  bool Close();
  bool Skip();
  bool Click();
  void CloseTestSuite() { testSuiteOpen_ = false; }

  const std::optional<OnScreen>& onScreen() const { return onScreen_; }
  const std::optional<Banner>& banner() const { return banner_; }
  bool testSuiteOpen() const { return testSuiteOpen_; }
  bool started() const { return started_; }
  bool consent() const { return consent_; }
  const std::string& publisherId() const { return publisherId_; }
  // The ads ready to show, as "interstitial Pause" lines in a fixed order; rewarded ads as
  // "rewarded (every tag)".
  std::vector<std::string> ReadyAds() const;

 private:
  using Slot = std::pair<AdKind, std::string>;
  struct Loading {
    Slot slot;
    float remaining;
  };

  // Rewarded ads are loaded without a tag; the others by their tag, the empty one being the default.
  static Slot SlotFor(AdKind kind, const std::string& tag);
  static std::string TagOf(const std::string& tag) { return tag.empty() ? std::string(kDefaultTag) : tag; }
  void Load(const Slot& slot);
  void AdvanceLoads(float realSeconds);
  void AdvanceOnScreen(float realSeconds);
  // Takes the ad off the screen, reports "hide" and loads the next one for its place.
  void EndOnScreen();
  void Report(AdKind kind, std::string_view state, const std::string& tag) const;

  Options options_;
  bool started_ = false;
  bool consent_ = false;
  bool testSuiteOpen_ = false;
  std::string publisherId_;
  std::vector<Loading> loading_;
  std::set<Slot> ready_;
  std::optional<OnScreen> onScreen_;
  std::optional<Banner> banner_;
  std::optional<BannerOptions> pendingBanner_;  // asked for before the start
  std::array<DisplayListener, kAdKinds.size()> listeners_;
};

}  // namespace mediation
