#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"

namespace backend {

// The analytics collector's init and events routes as the bundled backend answers them: the body's
// signature checked against the configured secret key over the bytes as sent, then gzip taken (up to
// a limit), each event checked, the valid ones stored. Without a game key and secret key every
// request is refused as unauthorised.
class AnalyticsCollector {
 public:
  static constexpr size_t kMaxBodyBytes = 1024 * 1024;
  static constexpr size_t kMaxInflatedBytes = 16 * 1024 * 1024;

  struct Request {
    std::string_view gameKey;  // from the route
    std::optional<std::string> authorization;
    std::string_view contentEncoding;
    std::string_view body;  // as sent: gzip still on
  };

  AnalyticsCollector(Store& store, std::string gameKey, std::string secretKey,
                     std::function<int64_t()> clock);

  Reply Init(const Request& request);
  Reply Events(const Request& request);

  // A refusal in the collector's form: {"error": why}.
  static Reply Refused(int status, std::string why);

 private:
  // The body's JSON text when the request is signed by the secret key; a reply refusing it otherwise.
  std::optional<std::string> Authorised(const Request& request, Reply& refusal) const;
  // False when the store could not keep them. The batch is then answered 503 with no body: the
  // service's own JS library sends again only a batch whose answer has none (any other it drops), and
  // the game's client keeps a batch answered 5xx.
  bool Stored(const std::vector<Store::Event>& events);
  int64_t Now() const;

  Store& store_;
  std::string gameKey_;
  std::string secretKey_;
  std::function<int64_t()> clock_;
};

}  // namespace backend
