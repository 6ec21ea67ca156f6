/*
 * Links a button to the ad manager's rewarded ads: a click asks for the ad, and the outcome comes
 * back later through the manager's static events, not as a result of the call.
 */
#include "game/Harrowdale/HeyzapMediation/ShowRewardAd.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace Harrowdale::HeyzapMediation {

void ShowRewardAd::Describe(engine::TypeBuilder<ShowRewardAd, engine::Behaviour>& t) {
  t.Field("adTag", &ShowRewardAd::adTag);
  t.Field("AdCompletedCallback", &ShowRewardAd::AdCompletedCallback);
  t.Field("AdSkippedCallback", &ShowRewardAd::AdSkippedCallback);
}

void ShowRewardAd::OnStart() {
  button = engine::Ref<engine::Button>(sceneObject().GetComponent<engine::Button>());
  // Without a button the error is logged and no click is followed.
  if (!button) {
    engine::Log::Error("ShowRewardAd on " + sceneObject().name() +
                       ": the object has no Button to play the ad");
    return;
  }
  click_.Follow(button->OnClick, &ShowRewardAd::ClickHandler);
}

void ShowRewardAd::ClickHandler() {
  HeyzapSingleton::Instance().ShowRewardAd(adTag);
}

void ShowRewardAd::RewardAdCompleted(const std::string& _tag) {
  // The event reaches every listening component, so one with the tag "free-currency" ignores the
  // outcome of an ad with another tag.
  if (_tag == adTag) AdCompletedCallback.Invoke();
}

void ShowRewardAd::RewardAdSkipped(const std::string& _tag) {
  if (_tag == adTag) AdSkippedCallback.Invoke();
}

}  // namespace Harrowdale::HeyzapMediation
