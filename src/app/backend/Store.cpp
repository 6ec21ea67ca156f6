/*
 * Holds what the kinds of store have in common, with no database access of its own. Credentials
 * pass through one text form, which StoredCredential writes and CredentialOf reads back;
 * IsStorable keeps that form unambiguous, so it has to approve a credential before it is stored.
 */
#include "app/backend/Store.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/platform/crypto/SecureRandom.hpp"

namespace backend {
namespace {

// Two literals, because a hex escape takes in every hex digit after it: joined, the "c" of
// "custom" would become part of the escape.
constexpr std::string_view kCustomIdMark =
    "\x1f"
    "custom ";

}  // namespace

Store::~Store() = default;

bool Store::IsDatabaseUrl(const std::string& location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string Store::Shown(const std::string& location) {
  if (!IsDatabaseUrl(location)) return location;
  std::string shown = location;
  // scheme://[user[:password]@]host...
  const size_t authority = shown.find("://") + 3;
  const size_t at = shown.find('@', authority);
  const size_t colon = shown.find(':', authority);
  // An '@' past the first '/' or '?' belongs to the path or query, and a colon after the '@'
  // precedes a port, so neither marks a password.
  if (at != std::string::npos && colon < at && shown.find_first_of("/?", authority) > at)
    shown = shown.substr(0, colon) + ":***" + shown.substr(at);
  // ...?password=...&...
  for (size_t key = shown.find("password=", shown.find('?'));
       key != std::string::npos && shown.find('?') < key; key = shown.find("password=", key + 1)) {
    // Skips a longer parameter name that merely ends in "password".
    if (shown[key - 1] != '?' && shown[key - 1] != '&') continue;
    const size_t value = key + std::string_view("password=").size();
    // Without the min, a password ending the URL would pass npos to substr, which throws.
    shown = shown.substr(0, value) + "***" + shown.substr(std::min(shown.find('&', value), shown.size()));
  }
  return shown;
}

Store::Outcome Store::UpdateStatistic(const std::string& playerId, const std::string& name, int32_t value,
                                      Aggregation aggregation) {
  size_t failed = 0;
  return UpdateStatistics(playerId, {{name, value, aggregation}}, failed);
}

std::string Store::StoredCredential(const Credential& credential) {
  if (credential.kind == Credential::Kind::AndroidDevice) return credential.id;
  return std::string(kCustomIdMark) + credential.id;
}

Store::Credential Store::CredentialOf(const std::string& stored) {
  if (stored.starts_with(kCustomIdMark)) return Credential::Custom(stored.substr(kCustomIdMark.size()));
  return Credential::Device(stored);
}

bool Store::IsStorable(const Credential& credential, std::string& error) {
  if (credential.kind == Credential::Kind::AndroidDevice &&
      credential.id.starts_with(kCustomIdMark.substr(0, 1))) {
    error = "a device id cannot begin with a control character";
    return false;
  }
  return true;
}

std::optional<std::string> Store::NewPlayerId() {
  std::array<unsigned char, 8> bytes{};
  if (!engine::SecureRandom::Fill(bytes)) return std::nullopt;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string id;
  for (const unsigned char byte : bytes) {
    // High half first: byte 0xA7 gives "A7".
    id += kDigits[byte >> 4];
    id += kDigits[byte & 0xf];
  }
  return id;
}

}  // namespace backend
