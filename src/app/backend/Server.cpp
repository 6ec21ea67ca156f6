/*
 * Serves the game backend, the analytics collector and the operator's dashboard behind one HTTP
 * server. RouteOf sorts a request by its target, and the body limit, the refusals, the metering
 * and the answers all build on that. Start makes the parts from the store up and hands the HTTP
 * server four functions: the limit for a target, the immediate answer, the refusal, and the answer
 * that may come later from the verifier's worker. These use the parts by reference, so the HTTP
 * server is made last and stopped first.
 */
#include "app/backend/Server.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <optional>
#include <string_view>

#include "app/backend/AnalyticsCollector.hpp"
#include "app/backend/Dashboard.hpp"
#include "app/backend/GameBackend.hpp"
#include "app/backend/SqliteStore.hpp"
#include "app/backend/Store.hpp"
#include "protocol/Gzip.hpp"

namespace backend {
namespace {

using protocol::ErrorCode;

// Where a request goes: a game backend call under /Client/, the collector's routes under
// /v2/<key>/, and its init route as its newer client libraries call it,
// /remote_configs/v1/init?game_key=<key>&...
struct Route {
  // None covers a malformed path as well as an unknown one; Answer turns both into a 404.
  enum class Kind { None, Game, Init, Events };
  Kind kind = Kind::None;
  // A view into the request's target, so a Route must not outlive the string it was made from.
  std::string_view name;  // the call, or the game key
};

// Letters (and digits too, with `digits`), one at least.
bool IsWord(std::string_view text, bool digits) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [digits](char c) {
    // std::isalpha and std::isdigit are undefined for a negative char, which a byte above 127 can
    // be.
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) != 0 || (digits && std::isdigit(u) != 0);
  });
}

// The value of the query's parameter `name`; empty when it has none.
std::string_view QueryValue(std::string_view target, std::string_view name) {
  // The first pair with the name wins, and a pair without an equals sign is passed over. Nothing
  // is percent-decoded. For "/x?a=1&game_key=k7" the loop drops "a=1" and returns "k7".
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return {};
}

// Cuts the query off first, so a path matches with or without one. "/Client/Login" gives Game with
// "Login", "/v2/k7/events" gives Events with "k7", and "/Client/Log/in" gives None because a slash
// is no letter.
Route RouteOf(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  constexpr std::string_view kGame = "/Client/";
  constexpr std::string_view kCollector = "/v2/";
  constexpr std::string_view kRemoteConfigsInit = "/remote_configs/v1/init";
  if (path.starts_with(kGame)) {
    const std::string_view call = path.substr(kGame.size());
    if (IsWord(call, false)) return {Route::Kind::Game, call};
  } else if (path.starts_with(kCollector)) {
    const std::string_view rest = path.substr(kCollector.size());
    const size_t slash = rest.find('/');
    const std::string_view key = rest.substr(0, slash);
    const std::string_view what = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    if (IsWord(key, true) && what == "init") return {Route::Kind::Init, key};
    if (IsWord(key, true) && what == "events") return {Route::Kind::Events, key};
  } else if (path == kRemoteConfigsInit) {
    // This route carries its key in the query, so the whole target is searched and not the path.
    const std::string_view key = QueryValue(target, "game_key");
    if (IsWord(key, true)) return {Route::Kind::Init, key};
  }
  return {};
}

bool IsCollector(const Route& route) {
  return route.kind == Route::Kind::Init || route.kind == Route::Kind::Events;
}

bool IsReplayCall(const Route& route) {
  return route.kind == Route::Kind::Game && route.name == GameBackend::kSubmitVerifiedScore;
}

// The dashboard is asked first because RouteOf does not know its routes. A target with no route
// gets the game's ordinary limit.
size_t BodyLimit(std::string_view target) {
  if (Dashboard::IsRoute(target)) return Dashboard::kMaxBodyBytes;
  const Route route = RouteOf(target);
  if (IsReplayCall(route)) return GameBackend::kMaxReplayBodyBytes;
  return IsCollector(route) ? AnalyticsCollector::kMaxBodyBytes : GameBackend::kMaxBodyBytes;
}

// The name the dashboard counts a request's answers under: the game's call, or the collector's route;
// nothing for the rest (the health check, the dashboard itself, no route).
std::string MeteredName(std::string_view target) {
  // Returns a string of its own: route.name is only a view, and the closure of a late answer keeps
  // the name after the handler has returned.
  const Route route = RouteOf(target);
  switch (route.kind) {
    case Route::Kind::Game:
      return std::string(route.name);
    case Route::Kind::Init:
      return "analytics init";
    case Route::Kind::Events:
      return "analytics events";
    case Route::Kind::None:
      break;
  }
  return {};
}

// How a request refused before it was whole is answered, in the form of its route's service.
struct Refusal {
  int status;
  ErrorCode code;
  std::string_view gameText;
  std::string_view collectorText;
};
// The entry for 500 stays last, since Refused falls back on the last one for a status the table
// lacks.
constexpr std::array<Refusal, 5> kRefusals{{
    {413, ErrorCode::InvalidRequest, "The request is too large", "the body is over 1 MB"},
    {431, ErrorCode::InvalidRequest, "The request's header is too large", "the header is too large"},
    {400, ErrorCode::InvalidRequest, "The request is not HTTP", "the request is not HTTP"},
    {503, ErrorCode::ServiceUnavailable, "Too many connections; try again",
     "too many connections; try again"},
    {500, ErrorCode::InternalServerError, "The server failed", "the server failed"},
}};

// The fallback replaces the number as well as the text: 408, which is not in the table, would go
// out as 500 "The server failed".
Reply Refused(std::string_view target, int status) {
  const auto found = std::find_if(kRefusals.begin(), kRefusals.end(),
                                  [status](const Refusal& refusal) { return refusal.status == status; });
  const Refusal& refusal = found == kRefusals.end() ? kRefusals.back() : *found;
  if (IsCollector(RouteOf(target)))
    return AnalyticsCollector::Refused(refusal.status, std::string(refusal.collectorText));
  return Reply::Error(refusal.code, refusal.status, std::string(refusal.gameText));
}

// A game call's body as the handler reads it: gzip taken off, within the same limit as a plain one.
std::optional<std::string> GameBody(const HttpRequest& request, size_t limit, Reply& refusal) {
  const std::string encoding = request.Header("Content-Encoding").value_or("");
  if (encoding.empty() || encoding == "identity") return request.body;
  if (encoding != "gzip") {
    refusal = Reply::Error(ErrorCode::InvalidRequest, 415, "Content-Encoding should be gzip or none");
    return std::nullopt;
  }
  protocol::Gzip::Failure failure{};
  // The limit holds for the inflated size, so a small body that unpacks beyond it ends as 413.
  // `refusal` is written only where nothing is returned, and the callers send it then.
  std::optional<std::string> inflated = protocol::Gzip::Decompress(request.body, limit, &failure);
  if (!inflated) {
    refusal = failure == protocol::Gzip::Failure::TooLarge
                  ? Reply::Error(ErrorCode::InvalidRequest, 413, "The request is too large")
                  : Reply::Error(ErrorCode::InvalidRequest, 400, "The body is not gzip");
  }
  return inflated;
}

Reply Answer(GameBackend& game, AnalyticsCollector& analytics, Dashboard& dashboard,
             const HttpRequest& request) {
  if (Dashboard::IsRoute(request.target)) return dashboard.Answer(request);
  if (request.method == "GET" && request.target == "/health")
    return Reply::Json(200, {{"status", "serving"}});
  const Route route = RouteOf(request.target);
  // A known route asked with another method gets the same 404 as an unknown one. The health check
  // is a GET, so it has to be answered above this test.
  if (request.method != "POST" || route.kind == Route::Kind::None)
    return Reply::Error(ErrorCode::InvalidRequest, 404, "No such route");
  if (route.kind == Route::Kind::Game) {
    Reply refusal;
    const std::optional<std::string> body = GameBody(request, GameBackend::kMaxBodyBytes, refusal);
    if (!body) return refusal;
    return game.Handle(route.name, request.Header("Content-Type").value_or(""),
                       request.Header("X-Authorization"), *body);
  }
  // The collector gets the body as it was sent, with its encoding beside it; only game calls go
  // through GameBody.
  const std::string encoding = request.Header("Content-Encoding").value_or("");
  const AnalyticsCollector::Request call{route.name, request.Header("Authorization"), encoding, request.body};
  return route.kind == Route::Kind::Init ? analytics.Init(call) : analytics.Events(call);
}

// SubmitVerifiedScore is answered once its replay is verified, on the verifier's worker; every other
// request at once.
bool AnswerLater(GameBackend& game, const HttpRequest& request, const std::function<void(Reply)>& reply) {
  // False leaves the request to be answered at once. True means it is taken: `reply` has been
  // called already, for a body that cannot be read, or is left to SubmitVerifiedScore.
  if (request.method != "POST" || !IsReplayCall(RouteOf(request.target))) return false;
  Reply refusal;
  const std::optional<std::string> body = GameBody(request, GameBackend::kMaxReplayBodyBytes, refusal);
  if (!body) {
    reply(refusal);
    return true;
  }
  game.SubmitVerifiedScore(request.Header("X-Authorization"), request.Header("Content-Type").value_or(""),
                           *body, reply);
  return true;
}

// The bundled store: a SQLite file.
std::unique_ptr<Store> OpenFile(const Server::Options& options, std::string& error) {
  // Refuses a database URL or a Redis setting outright, rather than take the URL for a file name
  // or leave the Redis unused.
  if (Store::IsDatabaseUrl(options.database) || !options.redis.empty()) {
    error = "this program keeps its store in a SQLite file; skirmish-backend serves PostgreSQL and Redis";
    return nullptr;
  }
  return SqliteStore::Open(options.database, error, options.report);
}

}  // namespace

// Members are destroyed in reverse order, so each is declared after what it refers to: the store,
// the verifier the game backend points at, the services, and then the HTTP server. A new member
// has to fit into that order.
struct Server::Parts {
  Options options;
  std::unique_ptr<Store> store;
  // Stopped before the server's threads go: its workers answer through them.
  std::unique_ptr<VerifierPool> verifier;
  std::unique_ptr<GameBackend> game;
  std::unique_ptr<AnalyticsCollector> analytics;
  std::unique_ptr<Dashboard> dashboard;
  std::unique_ptr<HttpServer> http;  // destroyed first: its threads call the parts above
};

Server::Server(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Server::~Server() {
  // Comes first so that no new request reaches the verifier's pool while it winds down.
  Stop();
  // The verifications under way end (their answers are dropped with their connections) before the
  // parts they write to go.
  if (parts_) parts_->verifier.reset();
}

// Each step needs the ones before it. On a failure `parts` destroys what was built so far, and no
// Server comes into being.
std::unique_ptr<Server> Server::Start(Options options, std::string& error) {
  auto parts = std::make_unique<Parts>();
  parts->options = std::move(options);
  // Bound to the copy in parts, which the Server keeps, and not to the argument just moved from.
  const Options& o = parts->options;
  parts->store = o.open ? o.open(o.database, error, {o.report, o.redis}) : OpenFile(o, error);
  if (!parts->store) return nullptr;
  const std::optional<std::string> key = parts->store->SigningKey(error);
  if (!key) return nullptr;
  if (o.verifier) {
    // Checked once at the start, so that a machine without the sandbox fails here and not at a
    // player's first replay.
    if (std::string why; !ReplayVerifier::SandboxAvailable(why)) {
      error = "the replay verifier cannot be given its limits: " + why;
      return nullptr;
    }
    parts->verifier =
        std::make_unique<VerifierPool>(ReplayVerifier(*o.verifier), o.verifierWorkers, o.verifierQueue);
  }
  // verifier.get() is null when no verifier is configured, and the game backend then refuses every
  // replay as not verified.
  parts->game = std::make_unique<GameBackend>(*parts->store, Tickets(*key),
                                              GameBackend::Options{o.titleId, o.aggregation, o.ticketSeconds,
                                                                   o.clock, parts->verifier.get(), o.builds});
  parts->analytics =
      std::make_unique<AnalyticsCollector>(*parts->store, o.analyticsGameKey, o.analyticsSecretKey, o.clock);

  parts->dashboard = std::make_unique<Dashboard>(
      *parts->store, *key,
      Dashboard::Options{.operatorKey = o.operatorKey, .clock = o.clock, .tls = o.tls.has_value()});

  // The routes capture the objects and not `parts`, which is moved into the Server below; the
  // objects themselves stay where they are.
  GameBackend& game = *parts->game;
  AnalyticsCollector& analytics = *parts->analytics;
  Dashboard& dashboard = *parts->dashboard;
  HttpServer::Routes routes{
      BodyLimit,
      [&game, &analytics, &dashboard](const HttpRequest& request) {
        const auto started = std::chrono::steady_clock::now();
        Reply reply = Answer(game, analytics, dashboard, request);
        // Error answers count too. Requests that end in Refused do not pass through here, so the
        // dashboard does not count them.
        if (const std::string call = MeteredName(request.target); !call.empty()) {
          dashboard.Record(call, reply.status,
                           std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started));
        }
        return reply;
      },
      Refused,
      [&game, &dashboard](const HttpRequest& request, const std::function<void(Reply)>& reply) {
        const auto started = std::chrono::steady_clock::now();
        // Captured by value below with `started` and `reply`, because the worker may answer after
        // this function has returned.
        const std::string call = MeteredName(request.target);
        // The call is metered when its answer goes, from the verifier's worker.
        return AnswerLater(game, request, [&dashboard, call, started, reply](Reply answer) {
          if (!call.empty()) {
            dashboard.Record(call, answer.status,
                             std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - started));
          }
          reply(std::move(answer));
        });
      }};
  // Comes last because its threads may call the routes as soon as it listens, and those need every
  // part in place.
  parts->http = HttpServer::Listen(o.host, o.port, o.limits, std::move(routes), error, o.tls);
  if (!parts->http) return nullptr;
  return std::unique_ptr<Server>(new Server(std::move(parts)));
}

// Ends the HTTP side only; the store and the services stay until the destructor.
void Server::Stop() {
  if (parts_ && parts_->http) parts_->http->Stop();
}

// Asks the HTTP server and not the options, where the port may be 0 for a free one.
int Server::port() const {
  return parts_->http->port();
}

std::string Server::address() const {
  const std::string& host = parts_->options.host;
  // A colon marks an IPv6 host, which a URL needs in brackets: host ::1 with port 8080 becomes
  // [::1]:8080.
  const bool ipv6 = host.find(':') != std::string::npos;
  return (parts_->http->tls() ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" +
         std::to_string(port());
}

}  // namespace backend
