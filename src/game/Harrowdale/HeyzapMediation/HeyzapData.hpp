#pragma once

#include <string>
#include <string_view>

#include "engine/content/DataAsset.hpp"

namespace Harrowdale::HeyzapMediation {

// The ad set-up: the publisher id of the game's mediation account, the pause between two full-screen
// ads, whether the service's test screen opens at the start; and the two flags the player's choices
// set, kept in the preference store.
class HeyzapData : public engine::DataAsset {
 public:
  // The setting that names the publisher id; without it the id is kDefaultHeyzapId. The asset may
  // name one of its own over both.
  static constexpr std::string_view kPublisherIdSetting = "heyzapPublisherId";
  // The id of the local network of house ads.
  static constexpr std::string_view kDefaultHeyzapId = "local-house-ads-publisher-0000001";

  std::string heyzapId;
  float minTimeBetweenAdRequestsInSeconds = 0.0f;
  bool showTestSuite = false;

  // The publisher id from the settings of the running world, else the default.
  HeyzapData();

  // Stored as the preference integer "AR152436": set when not 0, absent is false.
  bool AdsRemoved() const;
  void SetAdsRemoved(bool removed);
  // Stored as the preference integer "GDPRC578" in the same way: the player's answer to the consent
  // question; false until the player answered.
  bool GDPR_Consent() const;
  void SetGDPR_Consent(bool consent);
  // Whether the player has answered the consent question.
  bool HasConsentAnswer() const;

  static void Describe(engine::TypeBuilder<HeyzapData, engine::DataAsset>& t);
};

}  // namespace Harrowdale::HeyzapMediation
