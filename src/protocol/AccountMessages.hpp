#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/JsonReader.hpp"
#include "protocol/Messages.hpp"

namespace protocol {

// The bodies of the calls other clients of the game backend commonly make (the game itself makes none
// of them): the login by a custom id, and the player's profile, statistics, data and account. Only
// the bundled backend reads them, so each has a Read alone, noting what is missing or wrong in
// `problems` instead of throwing.

// /Client/LoginWithCustomID
struct LoginWithCustomIDRequest {
  std::string TitleId;
  std::string CustomId;
  bool CreateAccount = false;
  std::optional<GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
};

// /Client/GetPlayerProfile
struct GetPlayerProfileRequest {
  std::string PlayFabId;  // empty: the caller
  std::optional<PlayerProfileViewConstraints> ProfileConstraints;
};

// /Client/GetPlayerStatistics
struct StatisticNameVersion {
  std::string StatisticName;
  uint32_t Version = 0;
};
struct GetPlayerStatisticsRequest {
  std::optional<std::vector<std::string>> StatisticNames;  // absent: all
  std::optional<std::vector<StatisticNameVersion>> StatisticNameVersions;
};

// /Client/GetUserData
struct GetUserDataRequest {
  std::optional<std::vector<std::string>> Keys;  // absent: all
  std::string PlayFabId;                         // empty: the caller
  std::optional<uint32_t> IfChangedFromDataVersion;
};

// /Client/UpdateUserData
struct UpdateUserDataRequest {
  // By key; a value of null removes the key.
  std::vector<std::pair<std::string, std::optional<std::string>>> Data;
  std::vector<std::string> KeysToRemove;
  std::string Permission = "Private";
};

// /Client/GetAccountInfo: the first of these that is given names the account; none, the caller.
struct GetAccountInfoRequest {
  std::string PlayFabId;
  std::string Username;
  std::string Email;
  std::string TitleDisplayName;
};

void Read(const nlohmann::json& json, LoginWithCustomIDRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetPlayerProfileRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetPlayerStatisticsRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetUserDataRequest& out, Problems& problems);
void Read(const nlohmann::json& json, UpdateUserDataRequest& out, Problems& problems);
void Read(const nlohmann::json& json, GetAccountInfoRequest& out, Problems& problems);

}  // namespace protocol
