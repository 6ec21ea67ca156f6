#include "app/backend/GameBackend.hpp"

#include <array>
#include <chrono>
#include <ctime>
#include <set>

#include "app/backend/DisplayNames.hpp"
#include "protocol/Messages.hpp"

namespace backend {
namespace {

using protocol::ErrorCode;
using protocol::Problems;

constexpr size_t kMaxDeviceIdBytes = 128;
constexpr size_t kMaxStatisticNameBytes = 50;
constexpr size_t kMaxStatisticsPerCall = 25;

Reply InvalidParams(Problems details) {
  return Reply::Error(ErrorCode::InvalidParams, 400, "Invalid input parameters", std::move(details));
}

// Printable ASCII from 1 to `maxBytes` bytes: device ids and statistic names.
bool IsPlainText(const std::string& text, size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

std::string IsoTime(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text.data();
}

bool IsJsonType(std::string_view contentType) {
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  std::string lower;
  for (const char c : type) {
    if (c != ' ' && c != '\t') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower == "application/json";
}

template <class T>
std::optional<T> ReadBody(const nlohmann::json& body, Problems& problems) {
  T value;
  protocol::Read(body, value, problems);
  if (!problems.empty()) return std::nullopt;
  return value;
}

nlohmann::json EntriesToJson(const std::vector<Store::Entry>& entries) {
  protocol::GetLeaderboardResult result;
  for (const Store::Entry& entry : entries)
    result.Leaderboard.push_back({entry.playerId, entry.displayName, entry.value, entry.position});
  return protocol::ToJson(result);
}

std::optional<int32_t> ResultCount(const std::optional<int32_t>& asked, Problems& problems) {
  const int32_t count = asked.value_or(GameBackend::kDefaultResults);
  if (count < 1 || count > GameBackend::kMaxResults) {
    problems["MaxResultsCount"].push_back("should be 1 to 100");
    return std::nullopt;
  }
  return count;
}

}  // namespace

GameBackend::GameBackend(Store& store, Tickets tickets, Options options)
    : store_(store), tickets_(std::move(tickets)), options_(std::move(options)) {}

int64_t GameBackend::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Aggregation GameBackend::AggregationOf(std::string_view statistic) const {
  if (const auto found = options_.aggregation.find(statistic); found != options_.aggregation.end())
    return found->second;
  return statistic == "highscore" ? Aggregation::Max : Aggregation::Last;
}

Reply GameBackend::Handle(std::string_view method, std::string_view contentType,
                          const std::optional<std::string>& authorization, std::string_view body) {
  static const std::set<std::string_view> kCalls{"LoginWithAndroidDeviceID", "UpdateUserTitleDisplayName",
                                                 "UpdatePlayerStatistics", "GetLeaderboard",
                                                 "GetLeaderboardAroundPlayer"};
  if (kCalls.count(method) == 0) return Reply::Error(ErrorCode::InvalidRequest, 404, "No such call");
  if (body.size() > kMaxBodyBytes)
    return Reply::Error(ErrorCode::InvalidRequest, 413, "The request is too large");
  if (!IsJsonType(contentType))
    return Reply::Error(ErrorCode::InvalidContentType, 400, "Content-Type should be application/json");
  std::string problem;
  const std::optional<nlohmann::json> json = protocol::ParseJson(body, problem);
  if (!json) return InvalidParams({{"body", {problem}}});

  if (method == "LoginWithAndroidDeviceID") return Login(*json);
  if (!authorization || authorization->empty())
    return Reply::Error(ErrorCode::NotAuthenticated, 401, "This call needs X-Authorization");
  const std::optional<std::string> player = tickets_.Check(*authorization, Now());
  if (!player || !store_.PlayerExists(*player))
    return Reply::Error(ErrorCode::InvalidSessionTicket, 401,
                        "The session ticket is not valid; log in again");
  if (method == "UpdateUserTitleDisplayName") return UpdateDisplayName(*player, *json);
  if (method == "UpdatePlayerStatistics") return UpdateStatistics(*player, *json);
  if (method == "GetLeaderboard") return GetLeaderboard(*json);
  return GetLeaderboardAroundPlayer(*player, *json);
}

Reply GameBackend::Login(const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::LoginWithAndroidDeviceIDRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->TitleId != options_.titleId)
    return Reply::Error(ErrorCode::InvalidTitleId, 400, "The title id does not name this title");
  if (!IsPlainText(request->AndroidDeviceId, kMaxDeviceIdBytes))
    return InvalidParams({{"AndroidDeviceId", {"should be 1 to 128 printable characters"}}});
  const int64_t now = Now();
  std::string error;
  const std::optional<Store::Player> player =
      store_.LogIn(request->AndroidDeviceId, request->CreateAccount, now, error);
  if (!player) {
    if (!error.empty()) return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
    return Reply::Error(ErrorCode::AccountNotFound, 400, "No account is linked to this device");
  }
  const std::optional<std::string> ticket = tickets_.Issue(player->id, now + options_.ticketSeconds);
  if (!ticket) return Reply::Error(ErrorCode::InternalServerError, 500, "No session ticket could be made");
  protocol::LoginResult result;
  result.SessionTicket = *ticket;
  result.PlayFabId = player->id;
  result.NewlyCreated = player->newlyCreated;
  if (player->lastLogin > 0) result.LastLoginTime = IsoTime(player->lastLogin);
  return Reply::Success(protocol::ToJson(result));
}

Reply GameBackend::UpdateDisplayName(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::UpdateUserTitleDisplayNameRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (const std::string problem = DisplayNames::Problem(request->DisplayName); !problem.empty())
    return InvalidParams({{"DisplayName", {problem}}});
  switch (store_.SetDisplayName(player, request->DisplayName)) {
    case Store::Outcome::Done:
      return Reply::Success(
          protocol::ToJson(protocol::UpdateUserTitleDisplayNameResult{request->DisplayName}));
    case Store::Outcome::NameTaken:
      return Reply::Error(ErrorCode::NameNotAvailable, 400, "Name not available");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::UpdateStatistics(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::UpdatePlayerStatisticsRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  if (request->Statistics.empty() || request->Statistics.size() > kMaxStatisticsPerCall)
    return InvalidParams({{"Statistics", {"should hold 1 to 25 updates"}}});
  std::set<std::string> names;
  for (size_t i = 0; i < request->Statistics.size(); ++i) {
    const std::string& name = request->Statistics[i].StatisticName;
    if (!IsPlainText(name, kMaxStatisticNameBytes))
      problems["Statistics[" + std::to_string(i) + "].StatisticName"].push_back(
          "should be 1 to 50 printable characters");
    if (!names.insert(name).second)
      problems["Statistics[" + std::to_string(i) + "].StatisticName"].push_back("is named twice");
  }
  if (!problems.empty()) return InvalidParams(std::move(problems));
  // One call is one write: a refused or failed one leaves every statistic it names as it was.
  std::vector<Store::StatisticUpdate> updates;
  for (const protocol::StatisticUpdate& update : request->Statistics)
    updates.push_back({update.StatisticName, update.Value, AggregationOf(update.StatisticName)});
  size_t failed = 0;
  switch (store_.UpdateStatistics(player, updates, failed)) {
    case Store::Outcome::Done:
      return Reply::Success(nlohmann::json::object());
    case Store::Outcome::Overflow:
      return Reply::Error(ErrorCode::StatisticValueAggregationOverflow, 400,
                          "The sum of " + updates[failed].name + " leaves the 32-bit range");
    default:
      return Reply::Error(ErrorCode::InternalServerError, 500, "The store failed");
  }
}

Reply GameBackend::GetLeaderboard(const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetLeaderboardRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  const std::optional<int32_t> count = ResultCount(request->MaxResultsCount, problems);
  if (request->StartPosition < 0) problems["StartPosition"].push_back("should be 0 or more");
  if (!IsPlainText(request->StatisticName, kMaxStatisticNameBytes))
    problems["StatisticName"].push_back("should be 1 to 50 printable characters");
  if (!problems.empty()) return InvalidParams(std::move(problems));
  return Reply::Success(EntriesToJson(store_.Top(request->StatisticName, request->StartPosition, *count)));
}

Reply GameBackend::GetLeaderboardAroundPlayer(const std::string& player, const nlohmann::json& body) {
  Problems problems;
  const auto request = ReadBody<protocol::GetLeaderboardAroundPlayerRequest>(body, problems);
  if (!request) return InvalidParams(std::move(problems));
  const std::optional<int32_t> count = ResultCount(request->MaxResultsCount, problems);
  if (!IsPlainText(request->StatisticName, kMaxStatisticNameBytes))
    problems["StatisticName"].push_back("should be 1 to 50 printable characters");
  if (!problems.empty()) return InvalidParams(std::move(problems));
  const std::string centre = request->PlayFabId.empty() ? player : request->PlayFabId;
  return Reply::Success(EntriesToJson(store_.Around(request->StatisticName, centre, *count)));
}

}  // namespace backend
