/*
 * Converts the request and result structs to JSON and back, with a ToJson and a Read for each
 * message, so that both ends of a call agree on the field names. Read goes through JsonReader: it
 * fills `out` as far as it can, adds its complaints to `problems` and returns nothing, so the
 * caller must find `problems` empty before relying on `out`. Nested objects and list items get a
 * reader of their own, whose prefix puts their path into the complaints.
 */
#include "protocol/Messages.hpp"

namespace protocol {
namespace {

nlohmann::json ToJson(const PlayerLeaderboardEntry& value) {
  nlohmann::json json{
      {"PlayFabId", value.PlayFabId}, {"StatValue", value.StatValue}, {"Position", value.Position}};
  // An empty name and a false Verified are left out; ReadBoard then keeps what a new entry starts
  // with.
  if (!value.DisplayName.empty()) json["DisplayName"] = value.DisplayName;
  if (value.Verified) json["Verified"] = true;
  return json;
}

// Serves both board results, needing only their Leaderboard and Version members.
template <class Result>
nlohmann::json BoardToJson(const Result& value) {
  nlohmann::json entries = nlohmann::json::array();
  for (const PlayerLeaderboardEntry& entry : value.Leaderboard)
    entries.push_back(ToJson(entry));
  // NextReset is always sent as null, and ReadBoard does not look at it.
  return {{"Leaderboard", std::move(entries)}, {"Version", value.Version}, {"NextReset", nullptr}};
}

// Fills either board result. Entries are appended without clearing the list, so `out` should start
// fresh. A body that is no object is noted by the reader and from then on looks like a board
// without a list.
template <class Result>
void ReadBoard(const nlohmann::json& json, Result& out, Problems& problems) {
  JsonReader r(json, problems);
  std::optional<int32_t> version;
  r.Optional("Version", version);
  // A missing Version counts as 0, and so does one of the wrong kind, which is noted as well.
  out.Version = version.value_or(0);
  const nlohmann::json* entries = r.Find("Leaderboard");
  if (entries == nullptr) return;  // an empty board may come without the list
  if (!entries->is_array()) {
    r.Note("Leaderboard", "should be a list");
    return;
  }
  for (size_t i = 0; i < entries->size(); ++i) {
    // The index goes into the path, so a bad score in the third entry is reported as
    // "Leaderboard[2].StatValue".
    JsonReader e((*entries)[i], problems, "Leaderboard[" + std::to_string(i) + "].");
    PlayerLeaderboardEntry entry;
    e.Optional("PlayFabId", entry.PlayFabId);
    e.Optional("DisplayName", entry.DisplayName);
    e.Required("StatValue", entry.StatValue);
    std::optional<int32_t> position;
    e.Optional("Position", position);
    entry.Position = position.value_or(0);
    e.Optional("Verified", entry.Verified);
    // Added even when one of its fields failed, so positions in the list keep matching those in
    // the body.
    out.Leaderboard.push_back(std::move(entry));
  }
}

}  // namespace

// A single pair with a text key is enough for nlohmann to make an object of the braces rather than
// a list.
nlohmann::json ToJson(const PlayerProfileViewConstraints& value) {
  return {{"ShowStatistics", value.ShowStatistics}};
}

// The caller passes the path because this object sits inside another. It must end in a dot, as the
// field name is put straight behind it.
void Read(const nlohmann::json& json, PlayerProfileViewConstraints& out, Problems& problems,
          const std::string& prefix) {
  JsonReader(json, problems, prefix).Optional("ShowStatistics", out.ShowStatistics);
}

nlohmann::json ToJson(const GetPlayerCombinedInfoRequestParams& value) {
  // Every flag is sent, false ones included: the backend marks them all as required.
  nlohmann::json json{{"GetUserAccountInfo", value.GetUserAccountInfo},
                      {"GetUserInventory", value.GetUserInventory},
                      {"GetUserVirtualCurrency", value.GetUserVirtualCurrency},
                      {"GetUserData", value.GetUserData},
                      {"GetUserReadOnlyData", value.GetUserReadOnlyData},
                      {"GetCharacterInventories", value.GetCharacterInventories},
                      {"GetCharacterList", value.GetCharacterList},
                      {"GetTitleData", value.GetTitleData},
                      {"GetPlayerStatistics", value.GetPlayerStatistics},
                      {"GetPlayerProfile", value.GetPlayerProfile}};
  // Unset and empty differ: an unset list sends no key, which reads back as unset, while an empty
  // one is sent as [] and reads back as an empty list.
  if (value.UserDataKeys) json["UserDataKeys"] = *value.UserDataKeys;
  if (value.PlayerStatisticNames) json["PlayerStatisticNames"] = *value.PlayerStatisticNames;
  if (value.ProfileConstraints) json["ProfileConstraints"] = ToJson(*value.ProfileConstraints);
  return json;
}

// Flags the backend does not know are ignored, as the hosted service ignores them.
void Read(const nlohmann::json& json, GetPlayerCombinedInfoRequestParams& out, Problems& problems) {
  // The path is fixed, so this Read suits only an object that stands under InfoRequestParameters
  // at the top of a body.
  JsonReader r(json, problems, "InfoRequestParameters.");
  r.Optional("GetUserAccountInfo", out.GetUserAccountInfo);
  r.Optional("GetUserInventory", out.GetUserInventory);
  r.Optional("GetUserVirtualCurrency", out.GetUserVirtualCurrency);
  r.Optional("GetUserData", out.GetUserData);
  r.Optional("GetUserReadOnlyData", out.GetUserReadOnlyData);
  r.Optional("GetCharacterInventories", out.GetCharacterInventories);
  r.Optional("GetCharacterList", out.GetCharacterList);
  r.Optional("GetTitleData", out.GetTitleData);
  r.Optional("GetPlayerStatistics", out.GetPlayerStatistics);
  r.Optional("GetPlayerProfile", out.GetPlayerProfile);
  r.Optional("UserDataKeys", out.UserDataKeys);
  r.Optional("PlayerStatisticNames", out.PlayerStatisticNames);
  // Find gives null for an absent and for a null field, so ProfileConstraints is set only when the
  // body carries a value. It stays set even when that value then proves wrong.
  if (const nlohmann::json* constraints = r.Find("ProfileConstraints")) {
    out.ProfileConstraints.emplace();
    Read(*constraints, *out.ProfileConstraints, problems, "InfoRequestParameters.ProfileConstraints.");
  }
}

nlohmann::json ToJson(const LoginWithAndroidDeviceIDRequest& value) {
  nlohmann::json json{{"TitleId", value.TitleId},
                      {"AndroidDeviceId", value.AndroidDeviceId},
                      {"AndroidDevice", value.AndroidDevice},
                      {"OS", value.OS},
                      {"CreateAccount", value.CreateAccount}};
  if (value.InfoRequestParameters) json["InfoRequestParameters"] = ToJson(*value.InfoRequestParameters);
  return json;
}

// Only TitleId is required. A login without a device id reads without complaint, so a caller that
// needs one must check for it.
void Read(const nlohmann::json& json, LoginWithAndroidDeviceIDRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("TitleId", out.TitleId);
  r.Optional("AndroidDeviceId", out.AndroidDeviceId);
  r.Optional("AndroidDevice", out.AndroidDevice);
  r.Optional("OS", out.OS);
  r.Optional("CreateAccount", out.CreateAccount);
  if (const nlohmann::json* info = r.Find("InfoRequestParameters")) {
    out.InfoRequestParameters.emplace();
    // Shares the problems map, so a bad nested flag turns up beside this object's own complaints,
    // for example as "InfoRequestParameters.GetUserData".
    Read(*info, *out.InfoRequestParameters, problems);
  }
}

nlohmann::json ToJson(const LoginResult& value) {
  nlohmann::json json{{"SessionTicket", value.SessionTicket},
                      {"PlayFabId", value.PlayFabId},
                      {"NewlyCreated", value.NewlyCreated}};
  // An empty time is left out rather than sent as an empty text.
  if (!value.LastLoginTime.empty()) json["LastLoginTime"] = value.LastLoginTime;
  return json;
}

void Read(const nlohmann::json& json, LoginResult& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("SessionTicket", out.SessionTicket);
  r.Optional("PlayFabId", out.PlayFabId);
  r.Optional("NewlyCreated", out.NewlyCreated);
  r.Optional("LastLoginTime", out.LastLoginTime);
  // Required lets an empty text through, so a ticket of "" is caught here. The note is added only
  // while `problems` is empty, which keeps a missing ticket from being reported twice.
  if (r.isObject() && out.SessionTicket.empty() && problems.empty()) r.Note("SessionTicket", "is empty");
}

nlohmann::json ToJson(const UpdateUserTitleDisplayNameRequest& value) {
  return {{"DisplayName", value.DisplayName}};
}
void Read(const nlohmann::json& json, UpdateUserTitleDisplayNameRequest& out, Problems& problems) {
  JsonReader(json, problems).Required("DisplayName", out.DisplayName);
}
nlohmann::json ToJson(const UpdateUserTitleDisplayNameResult& value) {
  return {{"DisplayName", value.DisplayName}};
}
// The name is optional here, unlike in the request: an answer without it leaves `out` as it was.
void Read(const nlohmann::json& json, UpdateUserTitleDisplayNameResult& out, Problems& problems) {
  JsonReader(json, problems).Optional("DisplayName", out.DisplayName);
}

nlohmann::json ToJson(const UpdatePlayerStatisticsRequest& value) {
  // Made an array from the start, so that no updates give "Statistics": [] and not null, which
  // Read would report as missing.
  nlohmann::json list = nlohmann::json::array();
  for (const StatisticUpdate& update : value.Statistics) {
    nlohmann::json json{{"StatisticName", update.StatisticName}, {"Value", update.Value}};
    if (update.Version) json["Version"] = *update.Version;
    list.push_back(std::move(json));
  }
  return {{"Statistics", std::move(list)}};
}

void Read(const nlohmann::json& json, UpdatePlayerStatisticsRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  // Find returns null for a body that is no object, so without this return it would also be told
  // that Statistics is missing.
  if (!r.isObject()) return;
  const nlohmann::json* list = r.Find("Statistics");
  if (list == nullptr) {
    r.Note("Statistics", "is missing");
    return;
  }
  if (!list->is_array()) {
    r.Note("Statistics", "should be a list");
    return;
  }
  // Reading goes on after a bad item, so one pass reports the faults of them all, and bad items
  // are added too. An empty list passes without a problem.
  for (size_t i = 0; i < list->size(); ++i) {
    JsonReader s((*list)[i], problems, "Statistics[" + std::to_string(i) + "].");
    StatisticUpdate update;
    s.Required("StatisticName", update.StatisticName);
    s.Required("Value", update.Value);
    s.Optional("Version", update.Version);
    out.Statistics.push_back(std::move(update));
  }
}

nlohmann::json ToJson(const UpdatePlayerStatisticsResult&) {
  return nlohmann::json::object();
}
void Read(const nlohmann::json& json, UpdatePlayerStatisticsResult&, Problems& problems) {
  // Built for its constructor alone, which notes a body that is no object; there are no fields to
  // read.
  JsonReader r(json, problems);
}

nlohmann::json ToJson(const SubmitVerifiedScoreRequest& value) {
  return {{"StatisticName", value.StatisticName}, {"Value", value.Value}, {"Replay", value.Replay}};
}
// Each missing field gets its own note. Whether the replay bears out the value is not looked at
// here.
void Read(const nlohmann::json& json, SubmitVerifiedScoreRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("StatisticName", out.StatisticName);
  r.Required("Value", out.Value);
  r.Required("Replay", out.Replay);
}
nlohmann::json ToJson(const SubmitVerifiedScoreResult& value) {
  return {{"StatisticName", value.StatisticName}, {"Value", value.Value}};
}
// Both fields must be there, so an empty object is reported here, though it passes as an
// UpdatePlayerStatisticsResult.
void Read(const nlohmann::json& json, SubmitVerifiedScoreResult& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("StatisticName", out.StatisticName);
  r.Required("Value", out.Value);
}

nlohmann::json ToJson(const GetLeaderboardRequest& value) {
  nlohmann::json json{{"StatisticName", value.StatisticName}, {"StartPosition", value.StartPosition}};
  // An unset count is left out and stays unset when read, so the choice of a default lies with the
  // receiver.
  if (value.MaxResultsCount) json["MaxResultsCount"] = *value.MaxResultsCount;
  return json;
}
// StartPosition must be given even for the top of the board; only the count may be missing.
void Read(const nlohmann::json& json, GetLeaderboardRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("StatisticName", out.StatisticName);
  r.Required("StartPosition", out.StartPosition);
  r.Optional("MaxResultsCount", out.MaxResultsCount);
}

nlohmann::json ToJson(const GetLeaderboardAroundPlayerRequest& value) {
  nlohmann::json json{{"StatisticName", value.StatisticName}};
  if (value.MaxResultsCount) json["MaxResultsCount"] = *value.MaxResultsCount;
  // Without a player the key is left out, and Read then leaves PlayFabId untouched, so the
  // receiver can tell that none was named.
  if (!value.PlayFabId.empty()) json["PlayFabId"] = value.PlayFabId;
  return json;
}
void Read(const nlohmann::json& json, GetLeaderboardAroundPlayerRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("StatisticName", out.StatisticName);
  r.Optional("MaxResultsCount", out.MaxResultsCount);
  r.Optional("PlayFabId", out.PlayFabId);
}

// The two board results are separate types with one JSON form, so their overloads go through the
// shared templates.
nlohmann::json ToJson(const GetLeaderboardResult& value) {
  return BoardToJson(value);
}
nlohmann::json ToJson(const GetLeaderboardAroundPlayerResult& value) {
  return BoardToJson(value);
}
// The type of `out` picks the overload, as nothing in the JSON tells which of the two requests it
// answers.
void Read(const nlohmann::json& json, GetLeaderboardResult& out, Problems& problems) {
  ReadBoard(json, out, problems);
}
void Read(const nlohmann::json& json, GetLeaderboardAroundPlayerResult& out, Problems& problems) {
  ReadBoard(json, out, problems);
}

}  // namespace protocol
