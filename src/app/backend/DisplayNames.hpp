#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace backend {

// What a display name may hold, and when two names are the same name. A name is 3 to 25 characters
// of UTF-8 text with something visible in it, and none of the characters that change how text around
// them shows or that show nothing themselves: controls, format characters (bidirectional overrides,
// zero-width joiners, ...), other default-ignorable ones (fillers, variation selectors) and code
// points Unicode has not assigned yet.
class DisplayNames {
 public:
  static constexpr size_t kMinCharacters = 3;
  static constexpr size_t kMaxCharacters = 25;

  // Why `name` cannot be a display name; empty when it can.
  static std::string Problem(std::string_view name);
  // The form under which names are unique: case-folded in full and canonically decomposed, so that
  // "Ärger", "ÄRGER" and "A\u0308rger" are one name, and "Straße" is "STRASSE". Nothing for text
  // that is not valid UTF-8.
  static std::optional<std::string> Key(std::string_view name);
  // Sorts after every key that begins with the same text, byte by byte (U+10FFFF in UTF-8, which no name
  // holds): the keys beginning with a text are those from it up to it followed by this.
  static constexpr std::string_view kAfterEveryKey = "\xF4\x8F\xBF\xBF";
};

}  // namespace backend
