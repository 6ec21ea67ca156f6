#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "app/backend/Server.hpp"
#include "app/skirmish/CommandLine.hpp"
#include "engine/platform/Settings.hpp"
#include "protocol/DefaultTitle.hpp"

namespace app {

// Which game backend the run talks to: --backend, else the settings' backendUrl or titleId, else the
// backend bundled with the game, started here in this process on a free loopback port with its
// store in the data folder, so that leaderboards work on a first run without a network.
class BundledBackend {
 public:
  static constexpr std::string_view kTitleId = protocol::kDefaultTitleId;
  static constexpr std::string_view kStoreFile = "backend.sqlite";

  // Puts the backend's address in the settings, and the title id it serves where the settings name
  // none: a backend named by its address alone is one of ours (skirmish-backend), which serves
  // kTitleId unless told otherwise; the server started, if one was, lives as long as the
  // returned handle, which must outlive the world. Nothing when an outside backend is named or the
  // bundled one cannot start (an error line then says why, and the game plays logged out).
  static std::unique_ptr<backend::Server> Configure(engine::Settings& settings, const CommandLine& line,
                                                    const std::filesystem::path& dataDir);
};

}  // namespace app
