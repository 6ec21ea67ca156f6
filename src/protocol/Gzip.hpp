#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// gzip framing over zlib, as analytics bodies travel. Compress always gives the same bytes for the
// same text (no time stamp in the header, fixed settings), so a signature over them can be checked
// again by compressing the text once more.
class Gzip {
 public:
  static std::string Compress(std::string_view text);
  // Nothing for bytes that are not gzip, and for a text that would inflate past `maxSize` (so that a
  // small body cannot blow up into an unbounded one).
  static std::optional<std::string> Decompress(std::string_view bytes, size_t maxSize);
};

}  // namespace protocol
