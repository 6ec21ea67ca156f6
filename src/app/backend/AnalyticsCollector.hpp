#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/backend/Reply.hpp"
#include "app/backend/Store.hpp"

namespace backend {

// The analytics collector's init and events routes as the bundled backend answers them: the body's
// signature checked against the configured secret key, gzip taken, each event checked, the valid
// ones stored. Without a game key and secret key every request is refused as unauthorised.
class AnalyticsCollector {
 public:
  static constexpr size_t kMaxBodyBytes = 1024 * 1024;
  static constexpr size_t kMaxInflatedBytes = 16 * 1024 * 1024;

  struct Request {
    std::string_view gameKey;  // from the route
    std::optional<std::string> authorization;
    std::string_view contentEncoding;
    // The body; for a gzip request either as sent or already inflated by the HTTP layer.
    std::string_view body;
  };

  AnalyticsCollector(Store& store, std::string gameKey, std::string secretKey,
                     std::function<int64_t()> clock);

  Reply Init(const Request& request);
  Reply Events(const Request& request);

 private:
  // The body's JSON text when the request is signed by the secret key; a reply refusing it otherwise.
  std::optional<std::string> Authorised(const Request& request, Reply& refusal) const;
  int64_t Now() const;

  Store& store_;
  std::string gameKey_;
  std::string secretKey_;
  std::function<int64_t()> clock_;
};

}  // namespace backend
