#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// HMAC-SHA256 over OpenSSL: the one keyed digest of the game and its tools (the device id, the
// analytics signature, the backend's session tickets). Needs nothing else of the engine, so that the
// bundled backend uses it without linking the engine.
class Hmac {
 public:
  using Digest = std::array<unsigned char, 32>;

  // Nothing when OpenSSL cannot compute it (no HMAC in the loaded provider).
  static std::optional<Digest> Sha256(std::span<const unsigned char> key, std::string_view message);
  static std::optional<Digest> Sha256(std::string_view key, std::string_view message);

  // Compares two digests in a time that does not depend on where they differ, so that a forger learns
  // nothing from how fast a wrong one is refused.
  static bool Equal(std::span<const unsigned char> a, std::span<const unsigned char> b);
};

}  // namespace engine
