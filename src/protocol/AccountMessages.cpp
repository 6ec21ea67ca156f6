/*
 * Turns the JSON bodies of account calls into request structs, collecting problems on the way
 * instead of stopping at the first. Each Read wraps the body in a JsonReader that shares the
 * caller's problem list, then fills `out` field by field. Nested objects go to further Read
 * overloads with the same list, so the caller should look at `problems` before using the result.
 */
#include "protocol/AccountMessages.hpp"

namespace protocol {

void Read(const nlohmann::json& json, LoginWithCustomIDRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Required("TitleId", out.TitleId);
  r.Optional("CustomId", out.CustomId);
  r.Optional("CreateAccount", out.CreateAccount);
  // The optional is filled only when the member is found, so its absence stays visible to the
  // caller.
  if (const nlohmann::json* info = r.Find("InfoRequestParameters")) {
    out.InfoRequestParameters.emplace();
    Read(*info, *out.InfoRequestParameters, problems);
  }
}

void Read(const nlohmann::json& json, GetPlayerProfileRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Optional("PlayFabId", out.PlayFabId);
  if (const nlohmann::json* constraints = r.Find("ProfileConstraints")) {
    out.ProfileConstraints.emplace();
    Read(*constraints, *out.ProfileConstraints, problems);
  }
}

void Read(const nlohmann::json& json, GetPlayerStatisticsRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Optional("StatisticNames", out.StatisticNames);
  const nlohmann::json* versions = r.Find("StatisticNameVersions");
  if (versions == nullptr) return;
  if (!versions->is_array()) {
    r.Note("StatisticNameVersions", "should be a list");
    return;
  }
  out.StatisticNameVersions.emplace();
  for (size_t i = 0; i < versions->size(); ++i) {
    // The prefix places a note in the list: the third entry's version is reported under
    // "StatisticNameVersions[2].Version".
    JsonReader v((*versions)[i], problems, "StatisticNameVersions[" + std::to_string(i) + "].");
    StatisticNameVersion entry;
    v.Required("StatisticName", entry.StatisticName);
    // Read through an optional, so a missing version can be told from a given 0. The isObject
    // check spares an entry of the wrong kind a second note.
    std::optional<uint32_t> version;
    v.Optional("Version", version);
    if (v.isObject() && !version) v.Note("Version", "is missing");
    entry.Version = version.value_or(0);
    out.StatisticNameVersions->push_back(std::move(entry));
  }
}

void Read(const nlohmann::json& json, GetUserDataRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Optional("Keys", out.Keys);
  r.Optional("PlayFabId", out.PlayFabId);
  r.Optional("IfChangedFromDataVersion", out.IfChangedFromDataVersion);
}

void Read(const nlohmann::json& json, UpdateUserDataRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  if (const nlohmann::json* data = r.Find("Data"); data != nullptr && !data->is_object()) {
    r.Note("Data", "should be an object");
  } else if (data != nullptr) {
    // A bad value is noted and skipped while the others are still read: {"a":"1","b":null,"c":5}
    // gives a its text, b an empty optional, and a note on Data.c.
    for (const auto& [key, value] : data->items()) {
      if (value.is_null()) {
        out.Data.emplace_back(key, std::nullopt);
      } else if (value.is_string()) {
        out.Data.emplace_back(key, value.get<std::string>());
      } else {
        r.Note("Data." + key, "should be text or null");
      }
    }
  }
  std::optional<std::vector<std::string>> remove;
  r.Optional("KeysToRemove", remove);
  out.KeysToRemove = remove.value_or(std::vector<std::string>{});
  r.Optional("Permission", out.Permission);
}

void Read(const nlohmann::json& json, GetAccountInfoRequest& out, Problems& problems) {
  JsonReader r(json, problems);
  r.Optional("PlayFabId", out.PlayFabId);
  r.Optional("Username", out.Username);
  r.Optional("Email", out.Email);
  r.Optional("TitleDisplayName", out.TitleDisplayName);
}

}  // namespace protocol
