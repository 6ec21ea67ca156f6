/*
 * Holds the ad set-up and reaches the player's two flags through the preference store of the
 * running world. No flag is cached here, so a getter reads what was last stored, through whichever
 * object it was set. The flag methods need a current world; the constructor manages without one.
 */
#include "game/Harrowdale/HeyzapMediation/HeyzapData.hpp"

#include "engine/platform/Preferences.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/World.hpp"
#include "game/Harrowdale/HeyzapMediation/Constants.hpp"

namespace Harrowdale::HeyzapMediation {
namespace {

engine::Preferences& AdPreferences() {
  return engine::World::Current().Get<engine::Preferences>();
}

}  // namespace

// The id starts as the default and is replaced only when a world runs and its settings hold
// kPublisherIdSetting.
HeyzapData::HeyzapData() : heyzapId(kDefaultHeyzapId) {
  if (engine::World* world = engine::World::CurrentOrNull()) {
    if (std::optional<std::string> id = world->Get<engine::Settings>().GetString(kPublisherIdSetting)) {
      heyzapId = *id;
    }
  }
}

void HeyzapData::Describe(engine::TypeBuilder<HeyzapData, engine::DataAsset>& t) {
  t.Field("heyzapId", &HeyzapData::heyzapId);
  t.Field("minTimeBetweenAdRequestsInSeconds", &HeyzapData::minTimeBetweenAdRequestsInSeconds);
  t.Field("showTestSuite", &HeyzapData::showTestSuite);
}

bool HeyzapData::AdsRemoved() const {
  return AdPreferences().GetInt(Constants::KEY_ADS_REMOVED, 0) != 0;
}

void HeyzapData::SetAdsRemoved(bool removed) {
  AdPreferences().SetInt(Constants::KEY_ADS_REMOVED, removed ? 1 : 0);
}

bool HeyzapData::GDPR_Consent() const {
  return AdPreferences().GetInt(Constants::KEY_GDPR_CONSENT, 0) != 0;
}

void HeyzapData::SetGDPR_Consent(bool consent) {
  AdPreferences().SetInt(Constants::KEY_GDPR_CONSENT, consent ? 1 : 0);
}

bool HeyzapData::HasConsentAnswer() const {
  // Looks for the key, not its value: a stored 0 is a declined answer, which GDPR_Consent alone
  // cannot tell from no answer.
  return AdPreferences().HasKey(Constants::KEY_GDPR_CONSENT);
}

}  // namespace Harrowdale::HeyzapMediation
