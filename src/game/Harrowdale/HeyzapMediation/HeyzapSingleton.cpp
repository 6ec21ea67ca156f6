/*
 * Stands between the game and the ad mediation client. Creation loads the set-up and passes on the
 * consent answer, enabling hooks up the listeners, and the start step starts the service and
 * fetches ads. Requests to show an ad go out through the client; what became of them comes back
 * later as state strings to two handlers, which suspend game time, switch the sound and publish
 * reward results. Full-screen ads share one pause, kept in canShowAd and timer, which rewarded ads
 * and banners ignore.
 */
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"

#include "engine/content/Resources.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"
#include "game/Harrowdale/HeyzapMediation/AdTags.hpp"
#include "game/Harrowdale/HeyzapMediation/Constants.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "services/mediation/AdState.hpp"
#include "services/mediation/Mediation.hpp"

namespace Harrowdale::HeyzapMediation {
namespace {

using mediation::AdKind;
using mediation::AdState;

// A listener that reaches the manager only while it exists.
mediation::DisplayListener ListenerWhileAlive(HeyzapSingleton& manager,
                                              void (HeyzapSingleton::*handler)(const std::string&,
                                                                               const std::string&)) {
  // Captures a Ref instead of a plain pointer, because the client keeps the listener and may call
  // it after the manager is gone. The call is then dropped.
  return [self = engine::Ref<HeyzapSingleton>(manager), handler](const std::string& state,
                                                                 const std::string& tag) {
    if (self) (self.Get()->*handler)(state, tag);
  };
}

}  // namespace

// Publishes the operations under the names content uses, so renaming a string here breaks content
// that refers to it. The casts pick the overload that takes a tag; ShowBannerAd and those after it
// have one form and need none.
void HeyzapSingleton::Describe(
    engine::TypeBuilder<HeyzapSingleton, Common::Singleton::SingletonPersistant<HeyzapSingleton>>& t) {
  using Tagged = void (HeyzapSingleton::*)(const std::string&);
  t.Operation("ShowInterstitialAd", static_cast<Tagged>(&HeyzapSingleton::ShowInterstitialAd));
  t.Operation("ShowVideoAd", static_cast<Tagged>(&HeyzapSingleton::ShowVideoAd));
  t.Operation("ShowRewardAd", static_cast<Tagged>(&HeyzapSingleton::ShowRewardAd));
  t.Operation("ShowBannerAd", &HeyzapSingleton::ShowBannerAd);
  t.Operation("HideBanner", &HeyzapSingleton::HideBanner);
  t.Operation("DestroyBanner", &HeyzapSingleton::DestroyBanner);
  t.Operation("Remove_Ads", &HeyzapSingleton::Remove_Ads);
  t.Operation("Set_GDPR_Consent", &HeyzapSingleton::Set_GDPR_Consent);
}

// Unlike Instance(), this never creates a manager: it returns null when there is no current world
// or no manager in it. A manager found by the search is not stored in the slot.
HeyzapSingleton* HeyzapSingleton::Existing() {
  if (instance) return instance.Get();
  engine::World* world = engine::World::CurrentOrNull();
  return world != nullptr ? world->FindFirst<HeyzapSingleton>() : nullptr;
}

mediation::Client& HeyzapSingleton::client() {
  return sceneObject().world().Get<mediation::Mediation>().client();
}

void HeyzapSingleton::OnCreate() {
  SingletonPersistant::OnCreate();
  // The base step has removed a duplicate by now, so it must stop here, before it loads data or
  // reaches the ad service.
  if (!IsTheInstance()) return;
  heyzapData = engine::Resources::Load<HeyzapData>(Constants::PATH_RESOURCES_HEYZAP_DATA);
  // The asset could not be read (the error line is written): its defaults serve.
  if (!heyzapData) heyzapData = std::make_shared<HeyzapData>();
  // The player's own answer, false until the consent question was answered; the service has it
  // before it starts.
  client().SetGdprConsent(heyzapData->GDPR_Consent());
  // Without a local network the pointer is null and no house ad view is made.
  if (sceneObject().world().Get<mediation::Mediation>().localNetwork() != nullptr) {
    sceneObject().world().CreateObject("House Ads", &sceneObject()).AddComponent<HouseAdView>();
  }
}

void HeyzapSingleton::OnEnable() {
  // Set before the check for removed ads, because rewarded ads stay on offer after the player has
  // removed the others.
  client().SetDisplayListener(AdKind::Rewarded,
                              ListenerWhileAlive(*this, &HeyzapSingleton::RewardedAdStateHandler));
  if (adsRemoved()) return;
  // Interstitials and videos share one handler, so showing either kind starts the same pause.
  client().SetDisplayListener(AdKind::Interstitial,
                              ListenerWhileAlive(*this, &HeyzapSingleton::FullScreenAdStateHandler));
  client().SetDisplayListener(AdKind::Video,
                              ListenerWhileAlive(*this, &HeyzapSingleton::FullScreenAdStateHandler));
}

void HeyzapSingleton::OnStart() {
  // Relies on heyzapData, which OnCreate leaves non-null even when the asset could not be read.
  client().Start(heyzapData->heyzapId, 0);
  // The first full-screen ad need not wait for a pause to run out.
  canShowAd = true;
  timer = heyzapData->minTimeBetweenAdRequestsInSeconds;
  if (heyzapData->showTestSuite) client().ShowTestSuite();
  FetchAds();
}

void HeyzapSingleton::FetchAds() {
  // Tags travel as the enum's names, so a caller that wants one of these ads has to pass the same
  // spelling, such as "Pause" for AdTags::Pause.
  for (AdTags tag : {AdTags::Settings, AdTags::Pause, AdTags::LevelSelect})
    client().Fetch(AdKind::Interstitial, engine::NameOf(tag));
  for (AdTags tag : {AdTags::GameOver, AdTags::GameWin})
    client().Fetch(AdKind::Video, engine::NameOf(tag));
}

void HeyzapSingleton::OnUpdate() {
  if (canShowAd) return;
  // Real time, so that the pause runs on while the game is paused. Frames add up in float steps: a
  // pause that lands within the engine's tolerance of its end is over.
  timer -= sceneObject().world().time().unscaledDeltaTime();
  // With a pause of 2 seconds and frames of 0.5, the fourth update brings the timer to 0 and
  // allows ads again. A pause of 0 is over at the first update.
  if (timer <= engine::Time::kTolerance) ResetTimer();
}

// Called when the service reports an ad as shown, not when one is requested, so a request that
// leads to no ad costs no pause.
void HeyzapSingleton::StartTimer() {
  canShowAd = false;
  timer = heyzapData->minTimeBetweenAdRequestsInSeconds;
}

void HeyzapSingleton::ResetTimer() {
  canShowAd = true;
  timer = heyzapData->minTimeBetweenAdRequestsInSeconds;
}

void HeyzapSingleton::ShowFullScreen(bool video, const std::string& tag) {
  const AdKind kind = video ? AdKind::Video : AdKind::Interstitial;
  // A refused request is dropped without telling the caller. canShowAd stays true after Show and
  // turns false once the show state arrives.
  if (!canShowAd || adsRemoved() || !client().IsAvailable(kind, tag)) return;
  client().Show(kind, {tag});
}

void HeyzapSingleton::ShowInterstitialAd(const std::string& tag) {
  ShowFullScreen(false, tag);
}

void HeyzapSingleton::ShowInterstitialAd() {
  ShowFullScreen(false, {});
}

void HeyzapSingleton::ShowVideoAd(const std::string& tag) {
  ShowFullScreen(true, tag);
}

void HeyzapSingleton::ShowVideoAd() {
  ShowFullScreen(true, {});
}

void HeyzapSingleton::ShowBannerAd(const std::string& _position) {
  // Banners are held back by the removal flag alone; the pause between full-screen ads does not
  // apply.
  if (adsRemoved()) return;
  client().ShowBanner({_position});
}

void HeyzapSingleton::HideBanner() {
  client().HideBanner();
}

void HeyzapSingleton::DestroyBanner() {
  client().DestroyBanner();
}

bool HeyzapSingleton::IsRewardVideoAvailable(const std::string& tag) {
  return client().IsAvailable(AdKind::Rewarded, tag);
}

bool HeyzapSingleton::IsRewardVideoAvailable() {
  // The braces make an empty tag and select the one-argument overload. A call without them would
  // come back to this method endlessly.
  return IsRewardVideoAvailable({});
}

void HeyzapSingleton::ShowRewardAd(const std::string& tag) {
  // Availability is the whole test here: neither the pause nor the removal of ads stops a rewarded
  // ad.
  if (!IsRewardVideoAvailable(tag)) return;
  client().Show(AdKind::Rewarded, {tag});
}

void HeyzapSingleton::ShowRewardAd() {
  ShowRewardAd({});
}

void HeyzapSingleton::Remove_Ads() {
  // The flag is kept in the preference store and so holds for later runs. It blocks new ads, while
  // a banner already up has to be taken down separately.
  heyzapData->SetAdsRemoved(true);
  DestroyBanner();
}

void HeyzapSingleton::Set_GDPR_Consent(bool consent) {
  // The stored answer is what OnCreate hands over in the next run; the call after it informs the
  // service already running.
  heyzapData->SetGDPR_Consent(consent);
  client().SetGdprConsent(consent);
}

void HeyzapSingleton::SetVolume(float volume) {
  sceneObject().world().Get<engine::Platform>().SetAudioVolume(volume);
}

void HeyzapSingleton::SuspendTheGame(bool suspended) {
  // Keeps Suspend and Resume paired: show, show, hide gives one of each. It also means that a
  // hide, or OnDestroy, with no suspension of the manager's own resumes nothing.
  if (suspendedTheGame_ == suspended) return;
  suspendedTheGame_ = suspended;
  engine::Time& time = sceneObject().world().time();
  if (suspended) {
    time.Suspend();
  } else {
    time.Resume();
  }
}

void HeyzapSingleton::OnDestroy() {
  // A manager going away while its ad shows must not leave the game standing still.
  SuspendTheGame(false);
}

// Starts the pause at the show state, so it is counted from the ad's appearance and not from its
// closing. States not named here are ignored.
void HeyzapSingleton::FullScreenAdStateHandler(const std::string& state, const std::string&) {
  if (state == AdState::kShow) {
    StartTimer();
    SuspendTheGame(true);
  } else if (state == AdState::kHide) {
    SuspendTheGame(false);
  } else if (state == AdState::kAudioStarting) {
    SetVolume(0.0f);
  } else if (state == AdState::kAudioFinished) {
    SetVolume(1.0f);
  }
}

// Leaves the pause alone, so watching a rewarded ad does not delay the next full-screen one. The
// reward outcome arrives as a state of its own, apart from hide, and closing the ad by itself
// grants nothing.
void HeyzapSingleton::RewardedAdStateHandler(const std::string& state, const std::string& tag) {
  if (state == AdState::kShow) {
    SuspendTheGame(true);
  } else if (state == AdState::kHide) {
    SuspendTheGame(false);
  } else if (state == AdState::kAudioStarting) {
    SetVolume(0.0f);
  } else if (state == AdState::kAudioFinished) {
    SetVolume(1.0f);
  } else if (state == AdState::kIncentivizedComplete) {
    // Passes the tag on so that subscribers can tell which offer was completed.
    if (!OnRewardAdCompleted.empty()) OnRewardAdCompleted.Publish(tag);
  } else if (state == AdState::kIncentivizedIncomplete) {
    if (!OnRewardAdSkipped.empty()) OnRewardAdSkipped.Publish(tag);
  }
}

}  // namespace Harrowdale::HeyzapMediation
