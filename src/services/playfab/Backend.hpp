#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Subsystem.hpp"
#include "services/playfab/Client.hpp"

namespace engine {
class World;
}

namespace playfab {

// Holds the world's game backend client, made from the settings: the backend at backendUrl, else the
// hosted title named by titleId (https://<title id>.playfabapi.com), else none (every call fails with
// ConnectionError; the program starts its bundled backend and names it in backendUrl first); over
// HTTPS it also trusts the authority net::Http::kExtraAuthoritySetting names. Tests
// put a RecordingClient in place with Use. Reached as world.Get<playfab::Backend>().
class Backend : public engine::Subsystem {
 public:
  static constexpr std::string_view kUrlSetting = "backendUrl";
  static constexpr std::string_view kTitleIdSetting = "titleId";
  // Seconds a call may take before it fails; default kDefaultTimeoutSeconds.
  static constexpr std::string_view kTimeoutSetting = "backendTimeoutSeconds";
  static constexpr double kDefaultTimeoutSeconds = 10;

  explicit Backend(engine::World& world);

  Client& client() { return *client_; }
  void Use(std::unique_ptr<Client> client) { client_ = std::move(client); }

 private:
  std::unique_ptr<Client> client_;
};

}  // namespace playfab
