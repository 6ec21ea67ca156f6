#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/JsonReader.hpp"

namespace protocol {

// The bodies of the five backend calls the game makes, with the backend's own field names. Each has
// ToJson and a Read that notes what is missing or wrong in `problems` instead of throwing; fields
// neither the game nor the bundled backend sets or reads are left out.

// Which parts of a player profile to show; the bundled backend acts on ShowStatistics alone.
struct PlayerProfileViewConstraints {
  bool ShowStatistics = false;
};

// What a login asks to get back about the player besides the ticket. The filters are "all" when
// absent.
struct GetPlayerCombinedInfoRequestParams {
  bool GetUserAccountInfo = false;
  bool GetUserInventory = false;
  bool GetUserVirtualCurrency = false;
  bool GetUserData = false;
  bool GetUserReadOnlyData = false;
  bool GetCharacterInventories = false;
  bool GetCharacterList = false;
  bool GetTitleData = false;
  bool GetPlayerStatistics = false;
  bool GetPlayerProfile = false;
  std::optional<std::vector<std::string>> UserDataKeys;
  std::optional<std::vector<std::string>> PlayerStatisticNames;
  std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

// /Client/LoginWithAndroidDeviceID
struct LoginWithAndroidDeviceIDRequest {
  std::string TitleId;
  std::string AndroidDeviceId;
  std::string AndroidDevice;
  std::string OS;
  bool CreateAccount = false;
  // Unset sends no key at all, while a set value sends its ten flags.
  std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
};
struct LoginResult {
  // Read notes a problem when this is missing, so a login without a ticket does not pass as a
  // success.
  std::string SessionTicket;
  std::string PlayFabId;
  bool NewlyCreated = false;
  std::string LastLoginTime;  // ISO-8601 UTC; empty when never before
};

// /Client/UpdateUserTitleDisplayName
struct UpdateUserTitleDisplayNameRequest {
  std::string DisplayName;
};
struct UpdateUserTitleDisplayNameResult {
  std::string DisplayName;
};

// /Client/UpdatePlayerStatistics
struct StatisticUpdate {
  std::string StatisticName;
  int32_t Value = 0;
  // Unset is left out of the request; 0 is a value like any other and is sent.
  std::optional<uint32_t> Version;
};
struct UpdatePlayerStatisticsRequest {
  std::vector<StatisticUpdate> Statistics;
};
struct UpdatePlayerStatisticsResult {};

// /Client/SubmitVerifiedScore, the bundled backend's own: a challenge score with the replay of its
// run (base64), which the backend plays again before it takes the score.
struct SubmitVerifiedScoreRequest {
  std::string StatisticName;
  int32_t Value = 0;
  std::string Replay;
};
struct SubmitVerifiedScoreResult {
  std::string StatisticName;
  int32_t Value = 0;
};

// /Client/GetLeaderboard
struct GetLeaderboardRequest {
  std::string StatisticName;
  // Counted from 0, like Position in the entries: 0 starts at the top of the board.
  int32_t StartPosition = 0;
  std::optional<int32_t> MaxResultsCount;
};
// /Client/GetLeaderboardAroundPlayer
struct GetLeaderboardAroundPlayerRequest {
  std::string StatisticName;
  std::optional<int32_t> MaxResultsCount;
  std::string PlayFabId;  // empty: the caller
};
struct PlayerLeaderboardEntry {
  std::string PlayFabId;
  std::string DisplayName;  // empty when the player has none
  int32_t StatValue = 0;
  int32_t Position = 0;  // 0-based, over the whole board
  // The bundled backend's own: the value was verified by playing its run again.
  bool Verified = false;
};
struct GetLeaderboardResult {
  std::vector<PlayerLeaderboardEntry> Leaderboard;
  int32_t Version = 0;
};
struct GetLeaderboardAroundPlayerResult {
  std::vector<PlayerLeaderboardEntry> Leaderboard;
  int32_t Version = 0;
};

nlohmann::json ToJson(const PlayerProfileViewConstraints& value);
nlohmann::json ToJson(const GetPlayerCombinedInfoRequestParams& value);
nlohmann::json ToJson(const LoginWithAndroidDeviceIDRequest& value);
nlohmann::json ToJson(const LoginResult& value);
nlohmann::json ToJson(const UpdateUserTitleDisplayNameRequest& value);
nlohmann::json ToJson(const UpdateUserTitleDisplayNameResult& value);
nlohmann::json ToJson(const UpdatePlayerStatisticsRequest& value);
nlohmann::json ToJson(const UpdatePlayerStatisticsResult& value);
nlohmann::json ToJson(const SubmitVerifiedScoreRequest& value);
nlohmann::json ToJson(const SubmitVerifiedScoreResult& value);
nlohmann::json ToJson(const GetLeaderboardRequest& value);
nlohmann::json ToJson(const GetLeaderboardAroundPlayerRequest& value);
nlohmann::json ToJson(const GetLeaderboardResult& value);
nlohmann::json ToJson(const GetLeaderboardAroundPlayerResult& value);

// `prefix` names the object within the body ("InfoRequestParameters.ProfileConstraints.").
void Read(const nlohmann::json& json, PlayerProfileViewConstraints& out, Problems& problems,
          const std::string& prefix = "ProfileConstraints.");
void Read(const nlohmann::json& json, GetPlayerCombinedInfoRequestParams& out, Problems& problems);
void Read(const nlohmann::json& json, LoginWithAndroidDeviceIDRequest& out, Problems& problems);
void Read(const nlohmann::json& json, LoginResult& out, Problems& problems);
void Read(const nlohmann::json& json, UpdateUserTitleDisplayNameRequest& out, Problems& problems);
void Read(const nlohmann::json& json, UpdateUserTitleDisplayNameResult& out, Problems& problems);
void Read(const nlohmann::json& json, UpdatePlayerStatisticsRequest& out, Problems& problems);
void Read(const nlohmann::json& json, UpdatePlayerStatisticsResult& out, Problems& problems);
void Read(const nlohmann::json& json, SubmitVerifiedScoreRequest& out, Problems& problems);
void Read(const nlohmann::json& json, SubmitVerifiedScoreResult& out, Problems& problems);
void Read(const nlohmann::json& json, GetLeaderboardRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetLeaderboardAroundPlayerRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetLeaderboardResult& out, Problems& problems);
void Read(const nlohmann::json& json, GetLeaderboardAroundPlayerResult& out, Problems& problems);

}  // namespace protocol
