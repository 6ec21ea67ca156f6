/*
 * Turns a player's records from the Store into the JSON that clients are answered with.
 * AccountInfo and Profile show the account they are handed, Statistics reads the store itself, and
 * Data shapes records its caller has already read. LoginPayload puts these parts together as the
 * flags of the request ask, always from the owner's point of view.
 */
#include "app/backend/PlayerPayload.hpp"

#include <algorithm>
#include <array>
#include <ctime>

namespace backend {
namespace {

// A missing list asks for every name; a list that is there but empty asks for none.
bool IsAsked(const std::optional<std::vector<std::string>>& names, const std::string& name) {
  return !names || std::find(names->begin(), names->end(), name) != names->end();
}

// Any kind but Custom is answered as Android, just as AccountInfo does with the credential.
const char* OriginationOf(const Store::Credential& credential) {
  return credential.kind == Store::Credential::Kind::Custom ? "CustomId" : "Android";
}

}  // namespace

std::string PlayerPayload::IsoTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // The reentrant form fills the local `utc`, where gmtime would share one buffer between threads.
  gmtime_r(&time, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text.data();
}

nlohmann::json PlayerPayload::AccountInfo(const Store::Account& account, Viewer viewer) const {
  nlohmann::json title{{"Origination", OriginationOf(account.credential)},
                       {"Created", IsoTime(account.created)},
                       {"FirstLogin", IsoTime(account.created)},
                       {"LastLogin", IsoTime(account.lastLogin)},
                       {"isBanned", false}};
  // A player without a name gets no DisplayName field at all, rather than an empty one.
  if (!account.displayName.empty()) title["DisplayName"] = account.displayName;
  nlohmann::json info{{"PlayFabId", account.id}, {"Created", IsoTime(account.created)}, {"TitleInfo", title}};
  if (viewer == Viewer::Owner) {
    if (account.credential.kind == Store::Credential::Kind::Custom) {
      info["CustomIdInfo"] = {{"CustomId", account.credential.id}};
    } else {
      info["AndroidDeviceInfo"] = {{"AndroidDeviceId", account.credential.id}};
    }
  }
  return info;
}

nlohmann::json PlayerPayload::Profile(const Store::Account& account,
                                      const protocol::PlayerProfileViewConstraints& show) const {
  nlohmann::json profile{{"PlayerId", account.id},
                         {"TitleId", titleId_},
                         {"Created", IsoTime(account.created)},
                         {"LastLogin", IsoTime(account.lastLogin)}};
  if (!account.displayName.empty()) profile["DisplayName"] = account.displayName;
  // The entries of a profile call the field "Name", where the default is "StatisticName"; nullopt
  // takes every statistic.
  if (show.ShowStatistics) profile["Statistics"] = Statistics(account.id, std::nullopt, "Name");
  return profile;
}

nlohmann::json PlayerPayload::Statistics(const std::string& playerId,
                                         const std::optional<std::vector<std::string>>& names,
                                         const char* nameField) const {
  // Made an array from the start: a default json value with nothing added would go out as null,
  // not [].
  nlohmann::json list = nlohmann::json::array();
  for (const Store::Statistic& statistic : store_.StatisticsOf(playerId)) {
    if (IsAsked(names, statistic.name))
      list.push_back({{nameField, statistic.name}, {"Value", statistic.value}, {"Version", 0}});
  }
  return list;
}

nlohmann::json PlayerPayload::Data(const Store::PlayerData& data,
                                   const std::optional<std::vector<std::string>>& keys, Viewer viewer) {
  nlohmann::json records = nlohmann::json::object();
  for (const Store::DataRecord& record : data.records) {
    // For another player a private record is left out even when its key was asked for by name.
    if (!IsAsked(keys, record.key) || (viewer == Viewer::Other && !record.isPublic)) continue;
    records[record.key] = {{"Value", record.value},
                           {"LastUpdated", IsoTime(record.updated)},
                           {"Permission", record.isPublic ? "Public" : "Private"}};
  }
  return records;
}

nlohmann::json PlayerPayload::LoginPayload(const Store::Account& account,
                                           const protocol::GetPlayerCombinedInfoRequestParams& ask,
                                           bool newlyCreated) const {
  // Both versions stand at 0 from the start; the branch for user data below overwrites the first.
  nlohmann::json payload{{"UserDataVersion", 0}, {"UserReadOnlyDataVersion", 0}};
  if (ask.GetUserAccountInfo) payload["AccountInfo"] = AccountInfo(account, Viewer::Owner);
  // What this backend keeps none of is asked for all the same: it is there, and empty.
  if (ask.GetUserInventory) payload["UserInventory"] = nlohmann::json::array();
  if (ask.GetUserVirtualCurrency) {
    payload["UserVirtualCurrency"] = nlohmann::json::object();
    payload["UserVirtualCurrencyRechargeTimes"] = nlohmann::json::object();
  }
  if (ask.GetUserData) {
    // Read once, so that the records and the version sent with them come from the same answer of
    // the store.
    const Store::PlayerData data = store_.DataOf(account.id);
    payload["UserData"] = Data(data, ask.UserDataKeys, Viewer::Owner);
    payload["UserDataVersion"] = data.version;
  }
  if (ask.GetUserReadOnlyData) payload["UserReadOnlyData"] = nlohmann::json::object();
  if (ask.GetCharacterList) payload["CharacterList"] = nlohmann::json::array();
  if (ask.GetCharacterInventories) payload["CharacterInventories"] = nlohmann::json::array();
  if (ask.GetTitleData) payload["TitleData"] = nlohmann::json::object();
  if (ask.GetPlayerStatistics) payload["PlayerStatistics"] = Statistics(account.id, ask.PlayerStatisticNames);
  // Without constraints in the request the default ones decide whether statistics are in the
  // profile.
  if (ask.GetPlayerProfile && !newlyCreated)
    payload["PlayerProfile"] =
        Profile(account, ask.ProfileConstraints.value_or(protocol::PlayerProfileViewConstraints{}));
  return payload;
}

}  // namespace backend
