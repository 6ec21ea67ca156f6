#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request of an outside-service client. Header values may be secrets (a session ticket, a
// signature): nothing here is ever logged.
struct HttpRequest {
  std::string method = "POST";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The whole exchange, connecting included.
  std::chrono::milliseconds timeout{10000};
  // An answer longer than this is cut off and fails: an outside service cannot fill the memory.
  size_t maxAnswerBytes = 4 * 1024 * 1024;
  // A certificate authority (PEM) trusted besides the system's, a self-hosted service's own; empty for
  // none. Certificates are checked either way.
  std::filesystem::path extraAuthority;
};

// What came back. `status` is 0 when no answer came (no connection, a time-out, an answer too long);
// `failure` then says why.
struct HttpResponse {
  int status = 0;
  std::string body;
  std::string failure;

  bool answered() const { return status != 0; }
};

}  // namespace net
