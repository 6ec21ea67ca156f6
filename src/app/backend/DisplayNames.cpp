#include "app/backend/DisplayNames.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace backend {
namespace {

// The code points of valid UTF-8 text (no overlong forms, surrogates or values past U+10FFFF), or
// nothing when it is not.
std::optional<std::vector<UChar32>> CodePoints(std::string_view text) {
  std::vector<UChar32> points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 point = 0;
    U8_NEXT(bytes, i, length, point);
    if (point < 0) return std::nullopt;
    points.push_back(point);
  }
  return points;
}

bool IsControl(UChar32 point) {
  const auto type = static_cast<UCharCategory>(u_charType(point));
  return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// A character that changes how the text around it shows, or shows nothing itself.
bool IsInvisible(UChar32 point) {
  const auto type = static_cast<UCharCategory>(u_charType(point));
  return type == U_FORMAT_CHAR || type == U_UNASSIGNED ||
         u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

// One of ICU's string functions called as ICU asks: once for the size, then with room for it.
// `call(destination, capacity, status)` gives the length of the result.
template <class Text, class Call>
std::optional<Text> Sized(Call call) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = call(nullptr, 0, status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  Text text(static_cast<size_t>(length), {});
  status = U_ZERO_ERROR;
  call(text.data(), length, status);
  if (U_FAILURE(status)) return std::nullopt;
  return text;
}

std::optional<std::u16string> Decomposed(const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return std::nullopt;
  return Sized<std::u16string>([&](UChar* out, int32_t room, UErrorCode& failure) {
    return unorm2_normalize(nfd, text.data(), static_cast<int32_t>(text.size()), out, room, &failure);
  });
}

}  // namespace

std::string DisplayNames::Problem(std::string_view name) {
  if (name.size() > 4 * kMaxCharacters) return "should be 3 to 25 characters";
  const std::optional<std::vector<UChar32>> points = CodePoints(name);
  if (!points) return "should be UTF-8 text";
  if (points->size() < kMinCharacters || points->size() > kMaxCharacters)
    return "should be 3 to 25 characters";
  bool visible = false;
  for (const UChar32 point : *points) {
    if (IsControl(point)) return "should hold no control characters";
    if (IsInvisible(point)) return "should hold no format, invisible or unassigned characters";
    visible = visible || u_isUWhiteSpace(point) == 0;
  }
  if (!visible) return "should hold more than white space";
  return {};
}

std::optional<std::string> DisplayNames::Key(std::string_view name) {
  const auto wide = Sized<std::u16string>([&](UChar* out, int32_t room, UErrorCode& failure) {
    int32_t length = 0;
    u_strFromUTF8(out, room, &length, name.data(), static_cast<int32_t>(name.size()), &failure);
    return length;
  });
  if (!wide) return std::nullopt;
  // Canonical caseless matching: decomposed, folded, and decomposed again, since folding can undo
  // the first (U+0345 folds to U+03B9, which may reorder with marks around it).
  const std::optional<std::u16string> decomposed = Decomposed(*wide);
  if (!decomposed) return std::nullopt;
  const auto folded = Sized<std::u16string>([&](UChar* out, int32_t room, UErrorCode& failure) {
    return u_strFoldCase(out, room, decomposed->data(), static_cast<int32_t>(decomposed->size()),
                         U_FOLD_CASE_DEFAULT, &failure);
  });
  if (!folded) return std::nullopt;
  const std::optional<std::u16string> key = Decomposed(*folded);
  if (!key) return std::nullopt;
  return Sized<std::string>([&](char* out, int32_t room, UErrorCode& failure) {
    int32_t length = 0;
    u_strToUTF8(out, room, &length, key->data(), static_cast<int32_t>(key->size()), &failure);
    return length;
  });
}

}  // namespace backend
