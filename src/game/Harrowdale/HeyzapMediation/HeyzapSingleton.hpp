#pragma once

#include <memory>
#include <string>

#include "engine/core/StaticEvent.hpp"
#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapData.hpp"

namespace mediation {
class Client;
}

namespace Harrowdale::HeyzapMediation {

// The one way the game shows ads: starts the mediation service with the game's publisher id and the
// player's consent, fetches ads for the fixed places in advance, keeps a pause in real time between
// two full-screen ads, mutes the game while an ad plays sound, and turns the outcome of a rewarded ad
// into a static event. Ads removed by the player leave only the rewarded ones. Lives for the whole
// run; with the local ad network it carries the views that draw the house ads over the game.
//
// While a full-screen ad (interstitial, video or rewarded) shows, the game is suspended (time scale
// 0), as the ad's own activity pauses the game on a phone; the scale the level set holds again when
// the ad is gone.
class HeyzapSingleton : public Common::Singleton::SingletonPersistant<HeyzapSingleton> {
 public:
  std::shared_ptr<HeyzapData> heyzapData;
  // True when a full-screen ad may be shown now; false until the service started and while the pause
  // after a full-screen ad runs.
  bool canShowAd = false;
  // Real seconds left of the pause.
  float timer = 0.0f;

  // A rewarded ad was watched to the end, or ended before it; the argument is its tag.
  static inline engine::StaticEvent<HeyzapSingleton, const std::string&> OnRewardAdCompleted;
  static inline engine::StaticEvent<HeyzapSingleton, const std::string&> OnRewardAdSkipped;

  // Each shows its ad only when a full-screen ad may be shown now, ads are not removed and the service
  // has one ready for the tag; otherwise it does nothing.
  void ShowInterstitialAd(const std::string& tag);
  void ShowInterstitialAd();
  void ShowVideoAd(const std::string& tag);
  void ShowVideoAd();
  // "top" or "bottom"; nothing when ads are removed.
  void ShowBannerAd(const std::string& _position);
  void HideBanner();
  void DestroyBanner();
  bool IsRewardVideoAvailable(const std::string& tag);
  bool IsRewardVideoAvailable();
  // Shows a rewarded ad when one is ready, whatever the pause and the ads-removed flag say.
  void ShowRewardAd(const std::string& tag);
  void ShowRewardAd();
  // Removes every ad but the rewarded ones, for good, and the banner with them.
  void Remove_Ads();
  // Stores the player's answer and hands it to the service.
  void Set_GDPR_Consent(bool consent);

  // The instance when there is one; unlike Instance, never makes one (for components that are
  // leaving, which must not bring a manager to life while the game ends).
  static HeyzapSingleton* Existing();

  static void Describe(
      engine::TypeBuilder<HeyzapSingleton, Common::Singleton::SingletonPersistant<HeyzapSingleton>>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool adsRemoved() const { return heyzapData->AdsRemoved(); }
  mediation::Client& client();
  void ShowFullScreen(bool video, const std::string& tag);
  void FetchAds();
  void StartTimer();
  void ResetTimer();
  void SetVolume(float volume);
  void SuspendTheGame(bool suspended);

  void FullScreenAdStateHandler(const std::string& state, const std::string& tag);
  void RewardedAdStateHandler(const std::string& state, const std::string& tag);

  bool suspendedTheGame_ = false;
};

}  // namespace Harrowdale::HeyzapMediation
