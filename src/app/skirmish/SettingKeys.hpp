#pragma once

#include <array>

#include "app/backend/Dashboard.hpp"
#include "app/skirmish/Game.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Screen.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapData.hpp"
#include "game/Harrowdale/Promo/PromoData.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/Backend.hpp"

namespace app {

// Every key the settings file may hold, with the kind of value it takes: a key not listed here is
// reported as unknown. A service that reads a setting adds its key here.
inline constexpr std::array kSettingKeys{
    engine::Settings::Key{engine::Platform::kPackageIdSetting, engine::Settings::Kind::Text},
    // Frames a second at most in a window (default: the display's refresh rate, else 60).
    engine::Settings::Key{Game::kFrameCapSetting, engine::Settings::Kind::Number},
    // How much the renderer draws: low, medium or high.
    engine::Settings::Key{engine::RenderSettings::kSetting, engine::Settings::Kind::Text},
    // The graphics API: gl, or gles as on a phone.
    engine::Settings::Key{engine::RenderSettings::kRendererSetting, engine::Settings::Kind::Text},
    // The screen's density in dots per inch (default: the display's, as the system says), and the
    // pixels kept clear of a notch at each short side of the landscape screen.
    engine::Settings::Key{engine::Screen::kDpiSetting, engine::Settings::Kind::Number},
    engine::Settings::Key{engine::Screen::kNotchInsetSetting, engine::Settings::Kind::Number},
    // The window's size, as "2400x1080" (default 1280x720).
    engine::Settings::Key{engine::Screen::kWindowSizeSetting, engine::Settings::Kind::Text},
    // The game backend: an address, else a hosted title; neither starts the bundled one.
    engine::Settings::Key{playfab::Backend::kUrlSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{playfab::Backend::kTitleIdSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{playfab::Backend::kTimeoutSetting, engine::Settings::Kind::Number},
    // An authority to trust besides the system's, for a self-hosted backend serving HTTPS.
    engine::Settings::Key{net::Http::kExtraAuthoritySetting, engine::Settings::Kind::Text},
    // The key that turns on the bundled backend's operator dashboard, and signs the operator in.
    engine::Settings::Key{backend::Dashboard::kOperatorKeySetting, engine::Settings::Kind::Text},
    // The analytics collector and the game's keys there; without the keys events stay queued.
    engine::Settings::Key{gameanalytics::RestClient::kUrlSetting, engine::Settings::Kind::Text},
    engine::Settings::Key{gameanalytics::RestClient::kGameKeySetting, engine::Settings::Kind::Text},
    engine::Settings::Key{gameanalytics::RestClient::kSecretKeySetting, engine::Settings::Kind::Text},
    // The ad mediation account's publisher id.
    engine::Settings::Key{Harrowdale::HeyzapMediation::HeyzapData::kPublisherIdSetting,
                          engine::Settings::Kind::Text},
    // The publisher's store, developer and privacy pages.
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[0].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[1].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[2].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[3].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[4].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[5].field, engine::Settings::Kind::Text},
    engine::Settings::Key{Harrowdale::Promo::PromoData::kDefaults[6].field, engine::Settings::Kind::Text},
};
static_assert(std::size(Harrowdale::Promo::PromoData::kDefaults) == 7,
              "every promotion address is a setting");

}  // namespace app
