/*
 * Makes and checks signed session tickets, with the key as the only state. Issue joins its fields
 * with '-' and appends what Signature computes over that text. Check cuts a ticket at its last
 * '-', computes the signature of the left part again, and reads the fields only once the two
 * match. Both sides must sign exactly the same bytes, so a change of layout has to be made in
 * both.
 */
#include "app/backend/Tickets.hpp"

#include <array>
#include <charconv>

#include "engine/platform/crypto/Hmac.hpp"
#include "engine/platform/crypto/SecureRandom.hpp"

namespace backend {
namespace {

constexpr size_t kRandomBytes = 16;
constexpr size_t kSignatureDigits = 64;
// Bounds the text that gets hashed. With a ten-digit expiry the other parts take 109 characters,
// which leaves 147 for the player id.
constexpr size_t kLongestTicket = 256;

std::string Hex(const unsigned char* bytes, size_t size) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

bool IsHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return !text.empty();
}

}  // namespace

std::optional<std::string> Tickets::Signature(std::string_view signedPart) const {
  const std::optional<engine::Hmac::Digest> digest = engine::Hmac::Sha256(key_, signedPart);
  if (!digest) return std::nullopt;
  return Hex(digest->data(), digest->size());
}

std::optional<std::string> Tickets::Issue(const std::string& playerId, int64_t expires) const {
  std::array<unsigned char, kRandomBytes> random{};
  if (!engine::SecureRandom::Fill(random)) return std::nullopt;
  const std::string signedPart =
      Hex(random.data(), random.size()) + "-" + playerId + "-" + std::to_string(expires);
  const std::optional<std::string> signature = Signature(signedPart);
  if (!signature) return std::nullopt;
  return signedPart + "-" + *signature;
}

std::optional<std::string> Tickets::Check(std::string_view ticket, int64_t now) const {
  if (ticket.size() > kLongestTicket) return std::nullopt;
  // Hex digits hold no '-', so the last one starts the signature even when the player id has
  // dashes of its own.
  const size_t last = ticket.rfind('-');
  if (last == std::string_view::npos) return std::nullopt;
  const std::string_view signedPart = ticket.substr(0, last);
  const std::string_view signature = ticket.substr(last + 1);
  if (signature.size() != kSignatureDigits || !IsHex(signature)) return std::nullopt;
  const std::optional<std::string> expected = Signature(signedPart);
  if (!expected ||
      !engine::Hmac::Equal(
          std::span(reinterpret_cast<const unsigned char*>(expected->data()), expected->size()),
          std::span(reinterpret_cast<const unsigned char*>(signature.data()), signature.size()))) {
    return std::nullopt;
  }
  // Signed by us, so the parts are as Issue made them.
  const size_t first = signedPart.find('-');
  // The outermost dashes bound the id: in "<hex>-a-b-1700" the first ends the random part, the
  // last starts the expiry, and "a-b" comes out whole.
  const size_t second = signedPart.rfind('-');
  if (first == std::string_view::npos || second <= first) return std::nullopt;
  int64_t expires = 0;
  const std::string_view expiry = signedPart.substr(second + 1);
  const auto [end, failure] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), expires);
  // The expiry second itself is already too late: with expires 1000, a check at 999 passes and one
  // at 1000 fails.
  if (failure != std::errc() || end != expiry.data() + expiry.size() || now >= expires) return std::nullopt;
  return std::string(signedPart.substr(first + 1, second - first - 1));
}

}  // namespace backend
