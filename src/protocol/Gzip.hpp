#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// gzip framing over zlib, as analytics bodies travel. Compress always gives the same bytes for the
// same text (no time stamp in the header, fixed settings); other compressors give other bytes for it,
// so a signature is checked over the bytes as they came, never over a compression made again.
class Gzip {
 public:
  enum class Failure { NotGzip, TooLarge };

  static std::string Compress(std::string_view text);
  // Nothing for bytes that are not gzip, and for a text that would inflate past `maxSize`: inflating
  // stops there, so that a small body cannot blow up into an unbounded one. `failure`, when given,
  // says which it was.
  static std::optional<std::string> Decompress(std::string_view bytes, size_t maxSize,
                                               Failure* failure = nullptr);
};

}  // namespace protocol
