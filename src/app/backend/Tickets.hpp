#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// Session tickets: 128 random bits, the player id and the expiry time, signed with HMAC-SHA256 under
// the store's own key, so that a ticket can be neither guessed nor forged nor used past its time, and
// checking one needs no look-up.
//   <32 hex digits>-<player id>-<expiry, Unix seconds>-<64 hex digits of signature>
class Tickets {
 public:
  explicit Tickets(std::string key) : key_(std::move(key)) {}

  // Nothing when the secure random source or HMAC fails.
  std::optional<std::string> Issue(const std::string& playerId, int64_t expires) const;
  // The player the ticket was issued to, when it is ours, whole and not expired at `now`.
  std::optional<std::string> Check(std::string_view ticket, int64_t now) const;

 private:
  std::optional<std::string> Signature(std::string_view signedPart) const;

  std::string key_;
};

}  // namespace backend
