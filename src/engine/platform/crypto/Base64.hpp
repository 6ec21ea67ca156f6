#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard base64 with padding (RFC 4648), as HTTP headers carry signatures.
class Base64 {
 public:
  static std::string Encode(std::span<const unsigned char> bytes);
  // Nothing for text that is not padded base64.
  static std::optional<std::vector<unsigned char>> Decode(std::string_view text);
};

}  // namespace engine
