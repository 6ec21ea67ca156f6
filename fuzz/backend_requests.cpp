// The bundled backend's request handlers, in process: the game backend's client calls and the
// analytics collector's routes, as the HTTP layer hands them over. An input is one or more requests,
// each a line naming it and then its body, separated by lines holding "%%":
//
//   UpdatePlayerStatistics
//   {"Statistics": [{"StatisticName": "highscore", "Value": 12}]}
//   %%
//   GetLeaderboard noauth
//   {"StatisticName": "highscore", "StartPosition": 0}
//
// A game call carries the ticket of a player logged in before the input (or none with "noauth", the
// text after "ticket=" as its ticket, a content type after "type="); "v2/init" and "v2/events" are
// signed with the collector's secret key (gzipped with "gzip") so that the events themselves are read.
// Every answer must be a JSON object, an envelope whose code is the HTTP status for game calls; a
// best score the backend accepted must be on the board afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/backend/AnalyticsCollector.hpp"
#include "app/backend/GameBackend.hpp"
#include "app/backend/SqliteStore.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "engine/platform/crypto/Hmac.hpp"
#include "protocol/Gzip.hpp"

namespace {

constexpr const char* kTitle = "FUZZTITLE";
constexpr const char* kGameKey = "gamekey0123456789abcdef0123456789";
constexpr const char* kSecret = "secret0123456789abcdef0123456789abcdef01";
constexpr int64_t kNow = 1700000000;

struct Request {
  std::string call;
  std::vector<std::string> options;
  std::string body;
};

std::vector<Request> Split(std::string_view input) {
  std::vector<Request> requests;
  while (!input.empty()) {
    size_t end = input.find("\n%%\n");
    std::string_view part = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 4);
    const size_t lineEnd = part.find('\n');
    std::string_view head = part.substr(0, lineEnd);
    Request request;
    request.body = lineEnd == std::string_view::npos ? std::string() : std::string(part.substr(lineEnd + 1));
    size_t space = head.find(' ');
    request.call = std::string(head.substr(0, space));
    while (space != std::string_view::npos) {
      head = head.substr(space + 1);
      space = head.find(' ');
      request.options.emplace_back(head.substr(0, space));
    }
    requests.push_back(std::move(request));
  }
  return requests;
}

std::string OptionValue(const Request& request, std::string_view name, std::string fallback) {
  for (const std::string& option : request.options) {
    if (option.rfind(name, 0) == 0) return option.substr(name.size());
  }
  return fallback;
}

bool Has(const Request& request, std::string_view option) {
  for (const std::string& each : request.options) {
    if (each == option) return true;
  }
  return false;
}

[[noreturn]] void Lie(const std::string& what, const backend::Reply& reply) {
  std::fprintf(stderr, "the backend lied: %s\nstatus %d, body %s\n", what.c_str(), reply.status,
               reply.body.c_str());
  std::abort();
}

nlohmann::json AnswerOf(const backend::Reply& reply) {
  nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
  if (answer.is_discarded()) Lie("an answer that is not JSON", reply);
  return answer;
}

void CheckGameAnswer(const backend::Reply& reply) {
  const nlohmann::json answer = AnswerOf(reply);
  if (!answer.is_object() || !answer.contains("code") || answer["code"] != reply.status)
    Lie("an answer that is no envelope of its status", reply);
  if ((reply.status == 200) != answer.contains("data")) Lie("data without success or success without", reply);
}

// Every best score the backend took is what the board holds for the player, or less than it.
void CheckBestScoresKept(backend::Store& store, const std::string& player, const Request& request,
                         const backend::Reply& reply) {
  const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
  for (const nlohmann::json& update : body["Statistics"]) {
    if (update["StatisticName"] != "highscore") continue;
    const std::vector<backend::Store::Entry> own = store.Around("highscore", player, 1);
    if (own.empty() || own.front().value < update["Value"].get<int64_t>())
      Lie("a submitted best score is not on the board", reply);
  }
}

std::string Signed(const std::string& body) {
  const std::optional<engine::Hmac::Digest> digest = engine::Hmac::Sha256(std::string_view(kSecret), body);
  return digest ? engine::Base64::Encode(*digest) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::unique_ptr<backend::Store> store = backend::SqliteStore::Open(":memory:", error);
  if (!store) return 0;
  const std::optional<std::string> key = store->SigningKey(error);
  if (!key) return 0;
  backend::GameBackend game(*store, backend::Tickets(*key),
                            {kTitle, {}, 24 * 60 * 60, [] { return kNow; }, nullptr, {}});
  backend::AnalyticsCollector collector(*store, kGameKey, kSecret, [] { return kNow; });

  // A player with a name and a score before the input comes, so that the boards have someone on them.
  const nlohmann::json login = {
      {"TitleId", kTitle}, {"AndroidDeviceId", "fuzz-device"}, {"CreateAccount", true}};
  const backend::Reply loggedIn =
      game.Handle("LoginWithAndroidDeviceID", "application/json", {}, login.dump());
  const nlohmann::json session = nlohmann::json::parse(loggedIn.body, nullptr, false);
  const std::string ticket = session["data"]["SessionTicket"];
  const std::string player = session["data"]["PlayFabId"];
  game.Handle("UpdatePlayerStatistics", "application/json", ticket,
              R"({"Statistics": [{"StatisticName": "highscore", "Value": 7}]})");

  for (const Request& request : Split(std::string_view(reinterpret_cast<const char*>(data), size))) {
    if (request.call == "v2/init" || request.call == "v2/events") {
      const bool gzip = Has(request, "gzip");
      const std::string body = gzip ? protocol::Gzip::Compress(request.body) : request.body;
      const std::string gameKey = OptionValue(request, "key=", kGameKey);
      const backend::AnalyticsCollector::Request call{gameKey, OptionValue(request, "auth=", Signed(body)),
                                                      gzip ? "gzip" : "", body};
      const backend::Reply reply = request.call == "v2/init" ? collector.Init(call) : collector.Events(call);
      AnswerOf(reply);
      continue;
    }
    std::optional<std::string> authorization = OptionValue(request, "ticket=", ticket);
    if (Has(request, "noauth")) authorization.reset();
    const std::string type = OptionValue(request, "type=", "application/json");
    const backend::Reply reply = game.Handle(request.call, type, authorization, request.body);
    CheckGameAnswer(reply);
    if (request.call == "UpdatePlayerStatistics" && reply.status == 200 && authorization == ticket)
      CheckBestScoresKept(*store, player, request, reply);
  }
  return 0;
}
