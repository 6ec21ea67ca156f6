#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/Store.hpp"
#include "protocol/Messages.hpp"

namespace backend {

// What the game backend answers about one player, shaped as the service shapes it: the account, the
// profile, the statistics, the data, and all of them together as a login's InfoResultPayload.
class PlayerPayload {
 public:
  // Whom the answer goes to: a player's own account shows its credentials, another's never does (they
  // are what logs in to it).
  enum class Viewer { Owner, Other };

  PlayerPayload(Store& store, std::string titleId) : store_(store), titleId_(std::move(titleId)) {}

  // "2023-11-14T22:13:20Z"
  static std::string IsoTime(int64_t seconds);

  nlohmann::json AccountInfo(const Store::Account& account, Viewer viewer) const;
  nlohmann::json Profile(const Store::Account& account,
                         const protocol::PlayerProfileViewConstraints& show) const;
  // [{"<nameField>": ..., "Value": ..., "Version": 0}] of the statistics named (all when none are).
  nlohmann::json Statistics(const std::string& playerId, const std::optional<std::vector<std::string>>& names,
                            const char* nameField = "StatisticName") const;
  // {key: {"Value", "LastUpdated", "Permission"}} of the keys named (all when none are); the public ones
  // alone for another player.
  static nlohmann::json Data(const Store::PlayerData& data,
                             const std::optional<std::vector<std::string>>& keys, Viewer viewer);
  // The parts a login asked for and nothing else, but the two data versions, which are always there (0
  // when not asked). A player made by this very login has no profile yet.
  nlohmann::json LoginPayload(const Store::Account& account,
                              const protocol::GetPlayerCombinedInfoRequestParams& ask,
                              bool newlyCreated) const;

 private:
  Store& store_;
  std::string titleId_;
};

}  // namespace backend
