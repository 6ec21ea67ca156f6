#include "app/backend/Server.hpp"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "app/backend/AnalyticsCollector.hpp"
#include "app/backend/GameBackend.hpp"
#include "app/backend/Store.hpp"

namespace backend {
namespace {

// Room for the largest analytics body the collector answers with 413 rather than a closed connection.
constexpr size_t kMaxPayloadBytes = 2 * 1024 * 1024;
constexpr auto kStartWait = std::chrono::seconds(5);

std::optional<std::string> HeaderOf(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

void Send(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body, "application/json");
}

}  // namespace

struct Server::Parts {
  Options options;
  std::unique_ptr<Store> store;
  std::unique_ptr<GameBackend> game;
  std::unique_ptr<AnalyticsCollector> analytics;
  httplib::Server http;
  std::thread thread;
  int port = 0;
};

Server::Server(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Server::~Server() {
  Stop();
}

std::unique_ptr<Server> Server::Start(Options options, std::string& error) {
  auto parts = std::make_unique<Parts>();
  parts->options = std::move(options);
  const Options& o = parts->options;
  parts->store = Store::Open(o.database, error, o.report);
  if (!parts->store) return nullptr;
  const std::optional<std::string> key = parts->store->SigningKey(error);
  if (!key) return nullptr;
  parts->game = std::make_unique<GameBackend>(
      *parts->store, Tickets(*key), GameBackend::Options{o.titleId, o.aggregation, o.ticketSeconds, o.clock});
  parts->analytics =
      std::make_unique<AnalyticsCollector>(*parts->store, o.analyticsGameKey, o.analyticsSecretKey, o.clock);

  httplib::Server& http = parts->http;
  http.set_payload_max_length(kMaxPayloadBytes);
  http.set_keep_alive_max_count(1000);
  // Headers and body go out as two writes; without this each answer waits for a delayed ACK.
  http.set_tcp_nodelay(true);
  // Stopping waits for idle connections to time out: keep that short.
  http.set_keep_alive_timeout(1);
  GameBackend& game = *parts->game;
  AnalyticsCollector& analytics = *parts->analytics;
  http.Post(R"(/Client/([A-Za-z]+))", [&game](const httplib::Request& request, httplib::Response& response) {
    Send(response, game.Handle(request.matches[1].str(), request.get_header_value("Content-Type"),
                               HeaderOf(request, "X-Authorization"), request.body));
  });
  const auto collector = [&analytics](bool init) {
    return [&analytics, init](const httplib::Request& request, httplib::Response& response) {
      const std::string gameKey = request.matches[1].str();
      const std::string encoding = request.get_header_value("Content-Encoding");
      const AnalyticsCollector::Request call{gameKey, HeaderOf(request, "Authorization"), encoding,
                                             request.body};
      Send(response, init ? analytics.Init(call) : analytics.Events(call));
    };
  };
  http.Post(R"(/v2/([A-Za-z0-9]+)/init)", collector(true));
  http.Post(R"(/v2/([A-Za-z0-9]+)/events)", collector(false));
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    if (response.status == 413) {
      Send(response, Reply::Error(protocol::ErrorCode::InvalidRequest, 413, "The request is too large"));
    } else if (response.status == 404) {
      Send(response, Reply::Error(protocol::ErrorCode::InvalidRequest, 404, "No such route"));
    }
  });

  parts->port =
      o.port == 0 ? http.bind_to_any_port(o.host) : (http.bind_to_port(o.host, o.port) ? o.port : -1);
  if (parts->port <= 0) {
    error = "cannot listen on " + o.host + (o.port == 0 ? "" : ":" + std::to_string(o.port));
    return nullptr;
  }
  parts->thread = std::thread([&http] { http.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!http.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!http.is_running()) {
    http.stop();
    parts->thread.join();
    error = "the server did not start";
    return nullptr;
  }
  return std::unique_ptr<Server>(new Server(std::move(parts)));
}

void Server::Stop() {
  if (!parts_ || !parts_->thread.joinable()) return;
  parts_->http.stop();
  parts_->thread.join();
}

int Server::port() const {
  return parts_->port;
}

std::string Server::address() const {
  const std::string& host = parts_->options.host;
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(parts_->port);
}

}  // namespace backend
