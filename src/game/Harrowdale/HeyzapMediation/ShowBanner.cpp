/*
 * Ties the banner to the enabled time of a scene object by calling the ad manager on both changes.
 */
#include "game/Harrowdale/HeyzapMediation/ShowBanner.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"

namespace Harrowdale::HeyzapMediation {

void ShowBanner::Describe(engine::TypeBuilder<ShowBanner, engine::Behaviour>& t) {
  t.Field("bannerPosition", &ShowBanner::bannerPosition);
}

void ShowBanner::OnEnable() {
  HeyzapSingleton::Instance().ShowBannerAd(bannerPosition == BannerPosition::Top ? "top" : "bottom");
}

void ShowBanner::OnDisable() {
  // Existing may return null while the game ends; Instance would make a new manager just to
  // destroy a banner.
  if (HeyzapSingleton* manager = HeyzapSingleton::Existing()) manager->DestroyBanner();
}

}  // namespace Harrowdale::HeyzapMediation
