#pragma once

#include <array>

#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"

namespace app {

// Every key the settings file may hold, with the kind of value it takes: a key not listed here is
// reported as unknown. A service that reads a setting adds its key here.
inline constexpr std::array kSettingKeys{
    engine::Settings::Key{engine::Platform::kPackageIdSetting, engine::Settings::Kind::Text},
    // The game backend to talk to; read once the backend client exists.
    engine::Settings::Key{"backendUrl", engine::Settings::Kind::Text},
};

}  // namespace app
