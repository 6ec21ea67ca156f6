#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/backend/Aggregation.hpp"
#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"
#include "app/backend/Tickets.hpp"

namespace backend {

// The game backend's five client calls as the bundled backend answers them: every field checked,
// the session ticket checked on every call that needs one, statistics kept by their aggregation.
class GameBackend {
 public:
  static constexpr size_t kMaxBodyBytes = 64 * 1024;
  static constexpr int32_t kDefaultResults = 10;
  static constexpr int32_t kMaxResults = 100;

  struct Options {
    std::string titleId;
    // By statistic name; statistics not named here keep the last value, except "highscore", which
    // keeps the highest.
    std::map<std::string, Aggregation, std::less<>> aggregation;
    int64_t ticketSeconds = 24 * 60 * 60;
    std::function<int64_t()> clock;  // Unix seconds; the system's clock when empty
  };

  GameBackend(Store& store, Tickets tickets, Options options);

  // `authorization` is the X-Authorization header, nothing when the request had none.
  Reply Handle(std::string_view method, std::string_view contentType,
               const std::optional<std::string>& authorization, std::string_view body);

  Aggregation AggregationOf(std::string_view statistic) const;

 private:
  Reply Login(const nlohmann::json& body);
  Reply UpdateDisplayName(const std::string& player, const nlohmann::json& body);
  Reply UpdateStatistics(const std::string& player, const nlohmann::json& body);
  Reply GetLeaderboard(const nlohmann::json& body);
  Reply GetLeaderboardAroundPlayer(const std::string& player, const nlohmann::json& body);
  int64_t Now() const;

  Store& store_;
  Tickets tickets_;
  Options options_;
};

}  // namespace backend
