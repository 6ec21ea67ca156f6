/*
 * Turns content values into C++ field values and back, and words the error line when a value does
 * not fit. Shape checks go through Expect, which reports to the LoadContext with a bounded
 * description of the value. The ReadJson and ReadEnumJson functions assign only on success, so a
 * refused value leaves the target as it was. The header's templates see json only as a forward
 * declaration, so they reach arrays through the small functions at the end.
 */
#include "engine/reflect/FieldCodec.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Text.hpp"

namespace engine::detail {
namespace {

using nlohmann::json;

// How much of a value an error line shows.
constexpr size_t kShownLength = 40;

// A JSON string's text from the start of `text`, a little more than `limit` allows in all.
void AppendStringStart(std::string_view text, std::string& out, size_t limit) {
  // One byte past the limit is enough for Shortened to see that something was cut: with limit 40
  // and 10 bytes already out, 31 are taken. Copying only these keeps a huge string cheap.
  const size_t room = limit >= out.size() ? limit - out.size() + 1 : 0;
  // A cut through a multi-byte character is shown as a replacement character, not refused.
  out += json(std::string(text.substr(0, room))).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The compact JSON text of `value`, appended to `out` only until `out` is longer than `limit`. Each
// level of nesting adds a bracket, so however deep the value, this goes at most `limit` levels down.
void AppendStart(const json& value, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  if (value.is_string()) {
    AppendStringStart(value.get_ref<const std::string&>(), out, limit);
    return;
  }
  if (!value.is_structured()) {
    out += value.dump();
    return;
  }
  const bool object = value.is_object();
  out += object ? '{' : '[';
  for (auto element = value.begin(); element != value.end(); ++element) {
    // Stops wide values as the check at the top stops deep ones: in an array of one-digit numbers,
    // 21 elements make 42 bytes, past a limit of 40. The bracket left open does not show, since
    // Describe shortens the text.
    if (out.size() > limit) return;
    if (element != value.begin()) out += ',';
    if (object) {
      AppendStringStart(element.key(), out, limit);
      out += ':';
    }
    AppendStart(*element, out, limit);
  }
  out += object ? '}' : ']';
}

// A JSON number as a finite float; false for anything else, a number beyond the float range
// included (converting that would be undefined, not merely infinite).
bool FiniteFloat(const json& value, float& out) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  // Written as a negated <= so that NaN, for which <= is false, is refused too.
  if (!(std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(number);
  return true;
}

// Fills `out` as it goes, so a bad third number leaves the first two written; callers pass a
// scratch array and use it only on true. An error shows the whole array, not the element.
bool ReadNumbers(const json& value, float* out, size_t count, const char* expected, LoadContext& context) {
  if (!Expect(value.is_array() && value.size() == count, expected, value, context)) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!Expect(FiniteFloat(value[i], out[i]), expected, value, context)) return false;
  }
  return true;
}

bool ReadHexColour(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Two digits make one channel: 7 characters run i from 0 to 2 and leave alpha at 1, 9 run it to
  // 3. "#ff8000" gives 255/255, 128/255, 0 and 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int high = HexDigitValue(text[1 + i * 2]);
    const int low = HexDigitValue(text[2 + i * 2]);
    if (high < 0 || low < 0) return false;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

std::string Describe(const json& value) {
  std::string text;
  AppendStart(value, text, kShownLength);
  return std::string(value.type_name()) + " " + Shortened(text, kShownLength);
}

std::string Shortened(std::string_view text, size_t longest) {
  if (text.size() <= longest) return std::string(text);
  // Leaves room for the dots: with 40, the cut is at byte 37 and the result is at most 40 bytes.
  size_t cut = longest > 3 ? longest - 3 : 0;
  // Not inside a multi-byte character: back to the byte that starts it.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(text.substr(0, cut)) + "...";
}

bool Expect(bool condition, const char* expected, const json& value, LoadContext& context) {
  if (!condition) context.Fail(std::string("expected ") + expected + ", got " + Describe(value));
  return condition;
}

std::vector<std::string> UnknownKeys(const json& object, std::initializer_list<std::string_view> known) {
  std::vector<std::string> unknown;
  // A value that is no object has no unknown keys here, so ExpectKnownKeys returns true for it;
  // its shape has to be checked separately.
  if (!object.is_object()) return unknown;
  for (const auto& [key, unused] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) unknown.push_back(key);
  }
  return unknown;
}

bool ExpectKnownKeys(const json& object, std::initializer_list<std::string_view> known, std::string_view what,
                     LoadContext& context) {
  const std::vector<std::string> unknown = UnknownKeys(object, known);
  if (unknown.empty()) return true;
  // A few are named; an object full of them does not make a line of its own size.
  constexpr size_t kNamed = 3;
  std::string line = unknown.size() == 1 ? "unknown key " : "unknown keys ";
  for (size_t i = 0; i < std::min(unknown.size(), kNamed); ++i)
    line += (i == 0 ? "'" : ", '") + Shortened(unknown[i]) + "'";
  if (unknown.size() > kNamed) line += " and " + std::to_string(unknown.size() - kNamed) + " more";
  line += " in ";
  line += what;
  line += " (known: ";
  for (auto key = known.begin(); key != known.end(); ++key) {
    if (key != known.begin()) line += ", ";
    line += *key;
  }
  line += ')';
  context.Fail(line);
  return false;
}

bool ReadResourcePath(const json& value, std::optional<std::string>& path, std::string_view what,
                      LoadContext& context) {
  // Cleared first, so that true with an empty path means null and a refused value leaves no stale
  // path.
  path.reset();
  if (value.is_null()) return true;
  const std::string expected = "the resources path of " + std::string(what) + " or null";
  if (!Expect(value.is_string(), expected.c_str(), value, context)) return false;
  path = value.get<std::string>();
  return true;
}

void WriteResourcePath(const std::string* path, json& out) {
  if (path != nullptr) {
    out = *path;
  } else {
    out = nullptr;
  }
}

bool ReadJson(const json& value, bool& out, LoadContext& context) {
  if (!Expect(value.is_boolean(), "true or false", value, context)) return false;
  out = value.get<bool>();
  return true;
}

bool ReadJson(const json& value, int32_t& out, LoadContext& context) {
  // 3.0 counts as whole and 3.5 does not; NaN fails too, being unequal to itself. An infinity
  // passes this test and is stopped by the range check below.
  const bool whole = value.is_number_integer() ||
                     (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
  if (!Expect(whole, "a whole number", value, context)) return false;
  // A double holds each 32-bit integer exactly, and the range is checked before the cast, which is
  // undefined for a value that does not fit.
  const double number = value.get<double>();
  if (!Expect(number >= INT32_MIN && number <= INT32_MAX, "a 32-bit whole number", value, context))
    return false;
  out = static_cast<int32_t>(number);
  return true;
}

bool ReadJson(const json& value, float& out, LoadContext& context) {
  if (!Expect(value.is_number(), "a number", value, context)) return false;
  float number = 0.0f;
  if (!Expect(FiniteFloat(value, number), "a finite number", value, context)) return false;
  out = number;
  return true;
}

bool ReadJson(const json& value, std::string& out, LoadContext& context) {
  if (!Expect(value.is_string(), "a string", value, context)) return false;
  out = value.get<std::string>();
  return true;
}

bool ReadJson(const json& value, glm::vec2& out, LoadContext& context) {
  float numbers[2];
  if (!ReadNumbers(value, numbers, 2, "[x, y]", context)) return false;
  out = {numbers[0], numbers[1]};
  return true;
}

bool ReadJson(const json& value, glm::vec3& out, LoadContext& context) {
  float numbers[3];
  if (!ReadNumbers(value, numbers, 3, "[x, y, z]", context)) return false;
  out = {numbers[0], numbers[1], numbers[2]};
  return true;
}

bool ReadJson(const json& value, glm::vec4& out, LoadContext& context) {
  float numbers[4];
  if (!ReadNumbers(value, numbers, 4, "[x, y, z, w]", context)) return false;
  out = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

bool ReadJson(const json& value, glm::quat& out, LoadContext& context) {
  const char* expected = "Euler angles [x, y, z] or a quaternion [x, y, z, w]";
  float numbers[4];
  // Only an array of exactly three is taken as Euler angles; everything else goes to the
  // four-number check, which words the error.
  if (value.is_array() && value.size() == 3) {
    if (!ReadNumbers(value, numbers, 3, expected, context)) return false;
    out = Euler(numbers[0], numbers[1], numbers[2]);
    return true;
  }
  if (!ReadNumbers(value, numbers, 4, expected, context)) return false;
  // The constructor takes w first, while content has it last.
  const glm::quat rotation(numbers[3], numbers[0], numbers[1], numbers[2]);
  // Normalising divides by the length, so one near zero is refused; [0, 0, 0, 2] becomes [0, 0, 0,
  // 1].
  if (!Expect(glm::length(rotation) > 1e-6f, "a non-zero quaternion", value, context)) return false;
  out = glm::normalize(rotation);
  return true;
}

bool ReadJson(const json& value, Color& out, LoadContext& context) {
  const char* expected = "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (value.is_string()) {
    return Expect(ReadHexColour(value.get<std::string>(), out), expected, value, context);
  }
  // Alpha stays 1 when three numbers are given. Anything but an array of three is held to four, so
  // ReadNumbers reports a wrong shape.
  float numbers[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const size_t count = value.is_array() && value.size() == 3 ? 3 : 4;
  if (!ReadNumbers(value, numbers, count, expected, context)) return false;
  out = {numbers[0], numbers[1], numbers[2], numbers[3]};
  return true;
}

void WriteJson(json& out, bool value) {
  out = value;
}
void WriteJson(json& out, int32_t value) {
  out = value;
}
void WriteJson(json& out, float value) {
  out = value;
}
void WriteJson(json& out, const std::string& value) {
  out = value;
}
void WriteJson(json& out, glm::vec2 value) {
  out = {value.x, value.y};
}
void WriteJson(json& out, glm::vec3 value) {
  out = {value.x, value.y, value.z};
}
void WriteJson(json& out, glm::vec4 value) {
  out = {value.x, value.y, value.z, value.w};
}
// Writes four numbers in the order ReadJson expects, so reading them back takes the quaternion
// branch and not the Euler one.
void WriteJson(json& out, glm::quat value) {
  out = {value.x, value.y, value.z, value.w};
}
void WriteJson(json& out, Color value) {
  out = {value.r, value.g, value.b, value.a};
}

// A string must match a listed name, so an enumeration without names takes numbers only, and then
// any integer passes. With names, the number must be a listed one. Unlike the int32_t reader, this
// refuses 2.0.
bool ReadEnumJson(const json& value, int64_t& out, std::span<const EnumName> names, LoadContext& context) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    for (const EnumName& name : names) {
      if (name.name == text) {
        out = name.value;
        return true;
      }
    }
    context.Fail("unknown value name " + Describe(value));
    return false;
  }
  if (!Expect(value.is_number_integer(), "a value name or number", value, context)) return false;
  const int64_t number = value.get<int64_t>();
  if (!names.empty()) {
    bool known = false;
    for (const EnumName& name : names)
      known = known || name.value == number;
    if (!Expect(known, "one of the listed values", value, context)) return false;
  }
  out = number;
  return true;
}

void WriteEnumJson(json& out, int64_t value, std::span<const EnumName> names) {
  for (const EnumName& name : names) {
    if (name.value == value) {
      out = std::string(name.name);
      return;
    }
  }
  out = value;
}

std::string EnumText(int64_t value, std::span<const EnumName> names) {
  for (const EnumName& name : names) {
    if (name.value == value) return std::string(name.name);
  }
  return std::to_string(value);
}

bool ExpectArray(const json& value, LoadContext& context) {
  return Expect(value.is_array(), "an array", value, context);
}

// json counts 0 for null and the members for an object, so ExpectArray has to come first.
// ArrayElement checks no bounds and relies on this size.
size_t ArraySize(const json& value) {
  return value.size();
}

const json& ArrayElement(const json& value, size_t index) {
  return value[index];
}

void MakeArray(json& out) {
  // Set before any element is appended, so an empty vector is written as [].
  out = json::array();
}

json& AppendElement(json& out) {
  // The returned reference points into the array's own storage, so the element must be written
  // before the next append, which may move it.
  out.push_back(nullptr);
  return out.back();
}

}  // namespace engine::detail
