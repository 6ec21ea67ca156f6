#include "app/skirmish/BundledBackend.hpp"

#include <optional>
#include <string>

#include "app/backend/Dashboard.hpp"
#include "app/backend/ReplayVerifier.hpp"
#include "app/skirmish/BuildInfo.hpp"
#include "app/skirmish/Identity.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "services/gameanalytics/RestClient.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/Backend.hpp"

namespace app {

std::unique_ptr<BundledBackend> BundledBackend::Configure(engine::Settings& settings, const CommandLine& line,
                                                          const std::filesystem::path& dataDir, Starter start,
                                                          bool verify) {
  // Written first, so that an address from the command line replaces the one in the settings and
  // counts as named in the tests below.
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
  options.operatorKey = settings.GetString(backend::Dashboard::kOperatorKeySetting).value_or("");
  options.report = [](const std::string& said) { engine::Log::Error("backend: " + said); };
  if (verify) AddVerifier(options);
  settings.Set(playfab::Backend::kUrlSetting, std::string(kStandIn));
  settings.Set(playfab::Backend::kTitleIdSetting, std::string(kTitleId));
  if (!settings.GetString(gameanalytics::RestClient::kUrlSetting))
    settings.Set(gameanalytics::RestClient::kUrlSetting, std::string(kStandIn));
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<BundledBackend>(new BundledBackend(std::move(options), std::move(start)));
}

void BundledBackend::AddVerifier(backend::Server::Options& options) {
  std::string why;
  const std::filesystem::path program = Identity::ProgramFile();
  const std::optional<Identity::Content> content = Identity::FindContent(program, why);
  // The sandbox is asked about only once the content is found, so `why` comes from the check that
  // failed. Returning here leaves the options without a verifier, and the backend still starts.
  if (!content || !backend::ReplayVerifier::SandboxAvailable(why)) {
    engine::Log::Warning("backend: challenge scores cannot be verified here (" + why + ")");
    return;
  }
  // The verifier is this program in its verify mode: it plays the replays of its own build.
  backend::ReplayVerifier::Options verifier;
  verifier.program = program;
  verifier.readable = {program.parent_path(), content->root};
  // The sanitizer builds (the tests') play about ten times slower than the optimised one.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The test is nested because a preprocessor without __has_feature could not parse the call in
  // the #elif itself.
  constexpr int kSlowdown = 10;
#else
  constexpr int kSlowdown = 1;
#endif
#else
  constexpr int kSlowdown = 1;
#endif
  verifier.cpu *= kSlowdown;
  verifier.wall *= kSlowdown;
  options.verifier = verifier;
  options.builds = {{std::string(BuildInfo::BuildId()), std::string(BuildInfo::PackSha256())}};
  // A player's own backend verifies their runs one at a time.
  options.verifierWorkers = 1;
  options.verifierQueue = 4;
}

// The future is taken from promised_, which must therefore stay declared before address_. The
// thread starts in the body, when every member it touches exists.
BundledBackend::BundledBackend(backend::Server::Options options, Starter start)
    : address_(promised_.get_future().share()) {
  thread_ = std::thread([this, options = std::move(options), start = std::move(start)]() mutable {
    std::string error;
    // Read now, because the next statement moves the options away.
    const bool dashboard = !options.operatorKey.empty();
    server_ = start(std::move(options), error);
    if (!server_) {
      engine::Log::Error("backend: the bundled backend cannot start (" + error +
                         "); the game plays logged out");
      // Releases whoever waits on the address; the empty string stands for a failed start.
      promised_.set_value("");
      return;
    }
    engine::Log::Info("backend: the bundled backend answers on " + server_->address());
    if (dashboard)
      engine::Log::Info("backend: its operator dashboard is at " + server_->address() + "/dashboard");
    promised_.set_value(server_->address());
  });
}

// Destroying a std::thread that is still joinable ends the program, and this one writes to members
// until it returns.
BundledBackend::~BundledBackend() {
  if (thread_.joinable()) thread_.join();
}

// Passes the future on unread: calling get() here would hold the caller until the start has ended.
void BundledBackend::Connect(engine::World& world) const {
  world.Get<net::Http>().ServeLater(std::string(kStandIn), address_);
}

// The join makes the thread's write to server_ visible here. Later calls find nothing to join and
// return at once.
backend::Server* BundledBackend::server() {
  if (thread_.joinable()) thread_.join();
  return server_.get();
}

}  // namespace app
