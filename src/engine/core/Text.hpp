#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {

// Numbers, vectors and bytes as the log's messages show them, written one way everywhere.

// Up to six significant digits, without trailing zeros: "0.5", "3", "1e+06", "nan".
std::string NumberText(double value);
// "(1, 2.5, 0)".
std::string VectorText(glm::vec3 value);
// Lower-case hex digits, two per byte.
std::string HexText(std::span<const unsigned char> bytes);
// The value of one hex digit (either case), or -1 when `c` is none.
int HexDigitValue(char c);
// True when `text` is exactly `digits` hex digits.
bool IsHexText(std::string_view text, size_t digits);
// `text` between single quotes.
std::string Quoted(std::string_view text);

}  // namespace engine
