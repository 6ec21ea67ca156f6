#pragma once

#include <array>

#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/playfab/Backend.hpp"

namespace app {

// Every key the settings file may hold, with the kind of value it takes: a key not listed here is
// reported as unknown. A service that reads a setting adds its key here.
inline constexpr std::array kSettingKeys{
    engine::Settings::Key{engine::Platform::kPackageIdSetting, engine::Settings::Kind::Text},
    // The game backend: an address, else a hosted title; neither starts the bundled one.
    engine::Settings::Key{playfab::Backend::kUrlSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{playfab::Backend::kTitleIdSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{playfab::Backend::kTimeoutSetting, engine::Settings::Kind::Number},
    // The analytics collector and the game's keys there; without the keys events stay queued.
    engine::Settings::Key{gameanalytics::RestClient::kUrlSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{gameanalytics::RestClient::kGameKeySetting, engine::Settings::Kind::Text},
    engine::Settings::Key{gameanalytics::RestClient::kSecretKeySetting, engine::Settings::Kind::Text},
};

}  // namespace app
