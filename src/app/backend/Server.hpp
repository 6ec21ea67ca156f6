#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/backend/Aggregation.hpp"
#include "app/backend/GameBackend.hpp"
#include "app/backend/HttpServer.hpp"
#include "app/backend/ReplayVerifier.hpp"
#include "app/backend/Store.hpp"

namespace backend {

// The bundled local backend: the game backend's client calls and the analytics collector's routes
// over HTTP, on one SQLite file or on PostgreSQL (with Redis for the boards' ranks), which any number
// of these servers may share. GET /health answers 200 while it serves, for a proxy in front; /dashboard
// is the operator's dashboard, once an operator key is set. Serves on its own threads from Start until
// Stop (or destruction).
class Server {
 public:
  struct Options {
    // Loopback unless told otherwise.
    std::string host = "127.0.0.1";
    int port = 0;  // 0: a free one
    // A SQLite file's path, or a postgresql:// URL when `open` opens one (StoreOpener::Open does).
    std::string database;
    // With PostgreSQL: the Redis of the boards' sorted sets (Store::Options::redis); none for ranks from
    // PostgreSQL.
    std::string redis;
    std::string titleId;
    std::string analyticsGameKey;
    std::string analyticsSecretKey;
    std::map<std::string, Aggregation, std::less<>> aggregation;
    int64_t ticketSeconds = 24 * 60 * 60;
    std::function<int64_t()> clock;  // Unix seconds; the system's when empty
    // Gets each line about the store's troubles (Store::Report); standard error when empty.
    std::function<void(const std::string& line)> report;
    // The operator dashboard's key (Dashboard); none: the dashboard is off. Never logged.
    std::string operatorKey;
    // How `database` is opened; a SQLite file alone (SqliteStore) when empty.
    std::function<std::unique_ptr<Store>(const std::string& location, std::string& error,
                                         Store::Options options)>
        open;
    HttpServer::Limits limits;
    std::optional<HttpServer::Tls> tls;  // HTTPS with these files; HTTP without
    // Challenge scores verified by playing their replays again: the game program and its limits, the
    // builds it plays, and the pool it runs on. None: every replay is refused as not verified.
    std::optional<ReplayVerifier::Options> verifier;
    std::vector<GameBackend::KnownBuild> builds;
    size_t verifierWorkers = 8;
    size_t verifierQueue = 64;
  };

  // Nothing, with `error` saying why, when the store cannot be opened, the address not bound (a port
  // another server listens on included), or the TLS certificate and key not used.
  static std::unique_ptr<Server> Start(Options options, std::string& error);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  void Stop();
  int port() const;
  // "http://127.0.0.1:41234", or https:// over TLS
  std::string address() const;

 private:
  struct Parts;
  explicit Server(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace backend
