/*
 * Turns the world's settings into one HttpClient. The constructor gathers the title id, timeout,
 * build and extra authority, then picks the base address: an explicit URL wins, a well-formed
 * title id comes next, and otherwise it stays empty, which makes the client fail every call by
 * itself. A bad timeout or title id is logged and does not stop construction.
 */
#include "services/playfab/Backend.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/World.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/HttpClient.hpp"

namespace playfab {
namespace {

std::chrono::milliseconds TimeoutFrom(const engine::Settings& settings) {
  const double seconds =
      settings.GetNumber(Backend::kTimeoutSetting).value_or(Backend::kDefaultTimeoutSeconds);
  // NaN passes both comparisons, so it needs the finiteness test; the upper bound also keeps the
  // conversion to whole milliseconds in range.
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > 3600) {
    engine::Log::Error("settings: " + std::string(Backend::kTimeoutSetting) +
                       " should be a number of seconds above 0 and at most 3600; using " +
                       std::to_string(static_cast<int>(Backend::kDefaultTimeoutSeconds)));
    return std::chrono::milliseconds(static_cast<int64_t>(Backend::kDefaultTimeoutSeconds * 1000));
  }
  // The cast cuts fractions off: 0.0004 seconds is 0.4 ms, which becomes 0 and is raised to 1.
  return std::chrono::milliseconds(std::max<int64_t>(1, static_cast<int64_t>(seconds * 1000)));
}

// A title id as the hosted service spells them: letters and digits only, so that it cannot change
// which host the address names.
bool IsTitleId(std::string_view id) {
  // The cast to unsigned char is needed because isalnum is undefined for negative char values.
  return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

Backend::Backend(engine::World& world) {
  const engine::Settings& settings = world.Get<engine::Settings>();
  world.Get<net::Http>();  // before this one, so that it is there for the client's whole life
  HttpClient::Options options;
  options.titleId = settings.GetString(kTitleIdSetting).value_or("");
  options.timeout = TimeoutFrom(settings);
  options.build = world.Get<engine::Platform>().Build();
  options.extraAuthority = settings.GetString(net::Http::kExtraAuthoritySetting).value_or("");
  if (std::optional<std::string> url = settings.GetString(kUrlSetting); url && !url->empty()) {
    options.baseUrl = *url;
  } else if (!options.titleId.empty()) {
    // A rejected id leaves the base address empty but still stands in options.titleId.
    if (IsTitleId(options.titleId)) {
      options.baseUrl = "https://" + options.titleId + ".playfabapi.com";
    } else {
      engine::Log::Error("settings: " + std::string(kTitleIdSetting) +
                         " should be letters and digits only; the game backend is not used");
    }
  }
  client_ = std::make_unique<HttpClient>(world, std::move(options));
}

}  // namespace playfab
