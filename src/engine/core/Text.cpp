/*
 * Formats numbers, vectors, bytes and quoted text, and checks hex digits. HexText writes
 * lowercase, while the checks accept both cases.
 */
#include "engine/core/Text.hpp"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string NumberText(double value) {
  char buffer[32];
  // %g keeps six significant digits, so 0.1f widened to double still prints as 0.1; the longest
  // results fit the buffer easily.
  const int length = std::snprintf(buffer, sizeof buffer, "%g", value);
  // snprintf returns a negative value on failure, which becomes an empty string here.
  return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
}

std::string VectorText(glm::vec3 value) {
  return "(" + NumberText(value.x) + ", " + NumberText(value.y) + ", " + NumberText(value.z) + ")";
}

std::string HexText(std::span<const unsigned char> bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // High half first: byte 0xa7 gives "a7".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Zero is a valid digit value, so failure needs a negative one.
  return -1;
}

bool IsHexText(std::string_view text, size_t digits) {
  return text.size() == digits &&
         std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

std::string Quoted(std::string_view text) {
  // Built piece by piece: g++ 12 at -O3 sees a false overlap in "'" + std::string(text) + "'".
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace engine
