/*
 * Turns the enabling of a scene object into one request to the ad manager, with the type choosing
 * between a video and an interstitial and the tag's name telling the service the place.
 */
#include "game/Harrowdale/HeyzapMediation/ShowAdOnEnable.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"

namespace Harrowdale::HeyzapMediation {

void ShowAdOnEnable::Describe(engine::TypeBuilder<ShowAdOnEnable, engine::Behaviour>& t) {
  t.Field("_adType", &ShowAdOnEnable::_adType);
  t.Field("_adTag", &ShowAdOnEnable::_adTag);
}

void ShowAdOnEnable::OnEnable() {
  switch (_adType) {
    case AdType::Video:
      HeyzapSingleton::Instance().ShowVideoAd(engine::NameOf(_adTag));
      break;
    case AdType::Static:
      HeyzapSingleton::Instance().ShowInterstitialAd(engine::NameOf(_adTag));
      break;
  }
}

}  // namespace Harrowdale::HeyzapMediation
