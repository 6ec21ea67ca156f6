#include "app/skirmish/BundledBackend.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/playfab/Backend.hpp"

namespace app {

std::unique_ptr<backend::Server> BundledBackend::Configure(engine::Settings& settings,
                                                           const CommandLine& line,
                                                           const std::filesystem::path& dataDir) {
  if (line.backend()) settings.Set(playfab::Backend::kUrlSetting, *line.backend());
  const bool urlNamed = !settings.GetString(playfab::Backend::kUrlSetting).value_or("").empty();
  const bool titleNamed = !settings.GetString(playfab::Backend::kTitleIdSetting).value_or("").empty();
  if (urlNamed && !titleNamed) settings.Set(playfab::Backend::kTitleIdSetting, std::string(kTitleId));
  if (urlNamed || titleNamed) return nullptr;

  backend::Server::Options options;
  options.database = dataDir.empty() ? std::string(":memory:") : (dataDir / kStoreFile).string();
  options.titleId = std::string(kTitleId);
  // The analytics routes take what the game's own keys sign, when it has them.
  options.analyticsGameKey = settings.GetString(gameanalytics::RestClient::kGameKeySetting).value_or("");
  options.analyticsSecretKey = settings.GetString(gameanalytics::RestClient::kSecretKeySetting).value_or("");
  options.report = [](const std::string& said) { engine::Log::Error("backend: " + said); };
  std::string error;
  std::unique_ptr<backend::Server> server = backend::Server::Start(options, error);
  if (!server) {
    engine::Log::Error("backend: the bundled backend cannot start (" + error +
                       "); the game plays logged out");
    return nullptr;
  }
  settings.Set(playfab::Backend::kUrlSetting, server->address());
  settings.Set(playfab::Backend::kTitleIdSetting, std::string(kTitleId));
  if (!settings.GetString(gameanalytics::RestClient::kUrlSetting))
    settings.Set(gameanalytics::RestClient::kUrlSetting, server->address());
  engine::Log::Info("backend: the bundled backend answers on " + server->address());
  return server;
}

}  // namespace app
