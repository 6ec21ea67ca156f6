#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/backend/Reply.hpp"

namespace backend {

// One request as it arrived, its body raw: exactly the bytes sent, nothing inflated.
struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name, compared ignoring case; nothing when there is none.
  std::optional<std::string> Header(std::string_view name) const;
};

// An asynchronous HTTP/1.1 server on a few threads, over TLS when asked. Every limit applies as the
// bytes arrive, so that no client can make it hold more than one request's limits in memory, and no
// slow client holds a thread: a waiting connection costs a socket and a buffer, nothing more. Over TLS
// the handshake has the time a connection may wait for its first request.
class HttpServer {
 public:
  struct Limits {
    size_t headerBytes = 16 * 1024;  // the request line and every header together
    size_t headerCount = 100;
    // Open at once (fewer when the process may not open that many files); more are answered 503.
    size_t connections = 4096;
    // From a request's first byte to its last: a client that sends a byte a second is cut off.
    std::chrono::milliseconds requestTime{10000};
    // How long a connection may wait for a request's first byte, the first request's included.
    std::chrono::milliseconds idleTime{5000};
  };

  // What the server asks of the application. Each is called on one of the server's threads, several
  // at once for different connections.
  struct Routes {
    // The most body bytes a request to `target` may carry: more is refused as soon as it is announced
    // or arrives.
    std::function<size_t(std::string_view target)> bodyLimit;
    // The answer to a whole request.
    std::function<Reply(const HttpRequest&)> answer;
    // The answer to a request refused before it was whole: 413 (body), 431 (header), 400 (not HTTP),
    // 503 (too many connections). `target` is empty when the request line was not read.
    std::function<Reply(std::string_view target, int status)> refusal;
    // A request answered later (a long piece of work on threads of the application's own): true when it
    // takes the request, and then calls `reply` once, from any thread, while this server's threads
    // answer other requests. Optional.
    std::function<bool(const HttpRequest&, const std::function<void(Reply)>& reply)> answerLater;
  };

  // HTTPS instead of HTTP: the server's certificate (PEM, its chain after it) and private key (PEM).
  struct Tls {
    std::filesystem::path certificate;
    std::filesystem::path key;
  };

  // Listens on `host`:`port` (0: a free one) with the system's full listen queue, over TLS when `tls`
  // names its files. Nothing, with `error` saying why, when the address cannot be had (a port in use
  // by another listener included), or the certificate and key cannot be used.
  static std::unique_ptr<HttpServer> Listen(const std::string& host, int port, Limits limits, Routes routes,
                                            std::string& error, const std::optional<Tls>& tls = std::nullopt);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Closes every connection, finished or not, and returns when no thread of the server runs.
  void Stop();
  int port() const;
  bool tls() const;

 private:
  struct Parts;
  explicit HttpServer(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace backend
