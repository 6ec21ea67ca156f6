#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/backend/Aggregation.hpp"
#include "app/backend/PlayerPayload.hpp"
#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/Tickets.hpp"
#include "protocol/Messages.hpp"

namespace backend {

// The game backend's client calls as the bundled backend answers them: the game's own five, and those
// other clients of the service commonly make (a login by a custom id, the player's profile,
// statistics, data and account). Every field is checked, the session ticket on every call that needs
// one; statistics are kept by their aggregation.
class GameBackend {
 public:
  static constexpr size_t kMaxBodyBytes = 64 * 1024;
  static constexpr int32_t kDefaultResults = 10;
  static constexpr int32_t kMaxResults = 100;
  static constexpr size_t kMaxCustomIdLength = 100;  // characters
  // The limits on a player's data.
  static constexpr size_t kMaxDataKeysPerCall = 10;  // written, and removed, by one call
  static constexpr size_t kMaxDataKeyLength = 64;    // characters
  static constexpr size_t kMaxDataValueBytes = 10000;
  static constexpr size_t kMaxDataKeysPerPlayer = 300;

  struct Options {
    std::string titleId;
    // By statistic name; statistics not named here keep the last value, except "highscore", which
    // keeps the highest.
    std::map<std::string, Aggregation, std::less<>> aggregation;
    int64_t ticketSeconds = 24 * 60 * 60;
    std::function<int64_t()> clock;  // Unix seconds; the system's clock when empty
  };

  GameBackend(Store& store, Tickets tickets, Options options);

  // `authorization` is the X-Authorization header, nothing when the request had none. A store that
  // cannot be reached is answered ServiceUnavailable (HTTP 503), which clients retry.
  Reply Handle(std::string_view method, std::string_view contentType,
               const std::optional<std::string>& authorization, std::string_view body);

  Aggregation AggregationOf(std::string_view statistic) const;

 private:
  // Every call's handler gets the caller's player id (empty for a login) and the body.
  using Handler = Reply (GameBackend::*)(const std::string& player, const nlohmann::json& body);
  struct Call {
    std::string_view name;
    bool needsTicket;
    Handler handler;
  };
  static const Call* Find(std::string_view name);
  Reply Answer(std::string_view method, std::string_view contentType,
               const std::optional<std::string>& authorization, std::string_view body);

  Reply LoginWithAndroidDeviceID(const std::string& player, const nlohmann::json& body);
  Reply LoginWithCustomID(const std::string& player, const nlohmann::json& body);
  Reply LogIn(const Store::Credential& credential, bool create,
              const std::optional<protocol::GetPlayerCombinedInfoRequestParams>& ask);
  Reply UpdateDisplayName(const std::string& player, const nlohmann::json& body);
  Reply UpdateStatistics(const std::string& player, const nlohmann::json& body);
  Reply GetLeaderboard(const std::string& player, const nlohmann::json& body);
  Reply GetLeaderboardAroundPlayer(const std::string& player, const nlohmann::json& body);
  Reply GetPlayerProfile(const std::string& player, const nlohmann::json& body);
  Reply GetPlayerStatistics(const std::string& player, const nlohmann::json& body);
  Reply GetUserData(const std::string& player, const nlohmann::json& body);
  Reply UpdateUserData(const std::string& player, const nlohmann::json& body);
  Reply GetAccountInfo(const std::string& player, const nlohmann::json& body);
  int64_t Now() const;

  Store& store_;
  Tickets tickets_;
  Options options_;
  PlayerPayload payload_;
};

}  // namespace backend
