#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/Aggregation.hpp"
#include "app/backend/PlayerPayload.hpp"
#include "app/backend/ReplayVerifier.hpp"
#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/Tickets.hpp"
#include "app/backend/VerifierPool.hpp"
#include "protocol/Messages.hpp"
#include "protocol/Replay.hpp"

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
  // SubmitVerifiedScore carries a replay (base64, at most a megabyte before it).
  static constexpr size_t kMaxReplayBodyBytes = 1500 * 1024;
  static constexpr std::string_view kSubmitVerifiedScore = "SubmitVerifiedScore";

  // A build whose replays the verifier plays: its id and its content pack's SHA-256.
  struct KnownBuild {
    std::string build;
    std::string contentSha256;
  };

  struct Options {
    std::string titleId;
    // By statistic name; statistics not named here keep the last value, except "highscore", which
    // keeps the highest.
    std::map<std::string, Aggregation, std::less<>> aggregation;
    int64_t ticketSeconds = 24 * 60 * 60;
    std::function<int64_t()> clock;  // Unix seconds; the system's clock when empty
    // Where challenge scores are verified, and the builds it can play; none: SubmitVerifiedScore
    // refuses every score as not verified, and the game falls back to UpdatePlayerStatistics.
    VerifierPool* verifier = nullptr;
    std::vector<KnownBuild> builds;
  };

  GameBackend(Store& store, Tickets tickets, Options options);

  // `authorization` is the X-Authorization header, nothing when the request had none. A store that
  // cannot be reached is answered ServiceUnavailable (HTTP 503), which clients retry.
  Reply Handle(std::string_view method, std::string_view contentType,
               const std::optional<std::string>& authorization, std::string_view body);

  Aggregation AggregationOf(std::string_view statistic) const;

  // SubmitVerifiedScore, the one call answered later: its replay is played again by the verifier
  // first, on a worker, while the server answers other calls. `reply` is called once: at once for a
  // request refused on its face (or a full queue: VerificationBusy, "try later"), else from the worker
  // with the verdict. A verified score is written with its verified flag; any other is refused as
  // ScoreNotVerified with the reason.
  void SubmitVerifiedScore(const std::optional<std::string>& authorization, std::string_view contentType,
                           std::string_view body, std::function<void(Reply)> reply);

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
  // The caller's player by the ticket; nothing, with the answer in `refusal`, without a good one.
  std::optional<std::string> Caller(const std::optional<std::string>& authorization, Reply& refusal);
  // The body as JSON; nothing, with the answer in `refusal`, when it is not.
  std::optional<nlohmann::json> JsonBody(std::string_view contentType, std::string_view body, size_t limit,
                                         Reply& refusal) const;
  // Why a replay cannot be verified here before it is played; nothing when it can be.
  std::optional<Reply> Unverifiable(const protocol::SubmitVerifiedScoreRequest& request,
                                    const protocol::Replay& replay) const;
  Reply Verified(const std::string& player, const protocol::SubmitVerifiedScoreRequest& request,
                 const ReplayVerifier::Verdict& verdict);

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
