#pragma once

#include <string_view>

namespace Harrowdale::HeyzapMediation {

// The ad set-up's resource path, preference keys and the names of its scene objects.
class Constants {
 public:
  static constexpr std::string_view PATH_RESOURCES_HEYZAP_DATA = "HeyzapData";
  static constexpr std::string_view KEY_ADS_REMOVED = "AR152436";
  static constexpr std::string_view KEY_GDPR_CONSENT = "GDPRC578";
  static constexpr std::string_view NAME_AD_MANAGER = "Fyber Ad Manager";
  static constexpr std::string_view NAME_INTERSTITIAL_AD = "Interstitial Ad";
  static constexpr std::string_view NAME_BANNER_AD = "Banner Ad";
  static constexpr std::string_view NAME_REWARD_AD = "Reward Ad";
};

}  // namespace Harrowdale::HeyzapMediation
