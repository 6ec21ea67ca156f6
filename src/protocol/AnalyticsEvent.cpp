/*
 * Checks one analytics event, given as JSON, and returns the first problem found as text, or an
 * empty string when there is none. AnalyticsEvent::Problem looks the category up in a table whose
 * row names the annotations the event must carry and the function that checks the category's own
 * fields. The annotations are checked first, then that function runs. Ids are split at their
 * colons and checked part by part, which callers can also do alone through the two public id
 * checks. Nothing is kept between calls.
 */
#include "protocol/AnalyticsEvent.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <vector>

namespace protocol {
namespace {

// Parts of ids and custom field keys are measured in bytes, free text in UTF-8 characters. The
// custom field messages below spell out 50, 64 and 256, so they must change together with these
// limits.
constexpr size_t kMaxPartLength = 64;
constexpr size_t kMaxShortString = 32;
constexpr size_t kMaxString = 64;
constexpr size_t kMaxLongString = 8192;
constexpr size_t kMaxSdkErrorReason = 256;
constexpr size_t kMaxCustomFields = 50;
constexpr size_t kMaxCustomFieldKey = 64;
constexpr size_t kMaxCustomFieldText = 256;

// The cast matters: std::isalnum is undefined for negative values, which bytes above 127 are where
// char is signed. The colon is left out because it separates the parts.
bool IsPartCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c)) != 0) return true;
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '\f':
    case '\v':
    case '-':
    case '_':
    case '.':
    case '(':
    case ')':
    case '!':
    case '?':
      return true;
    default:
      return false;
  }
}

// The allowed characters are ASCII, so bytes are characters here.
bool IsValidPart(std::string_view part, size_t maxLength = kMaxPartLength) {
  // The test for emptiness is what refuses ids such as "a::b" or "a:", since all_of is true for an
  // empty range.
  return !part.empty() && part.size() <= maxLength && std::all_of(part.begin(), part.end(), IsPartCharacter);
}

// The length is only an upper bound here; a caller that needs an exact one checks it too.
bool IsLetters(std::string_view text, size_t maxLength, bool upperOnly) {
  return !text.empty() && text.size() <= maxLength &&
         std::all_of(text.begin(), text.end(), [upperOnly](char c) {
           const auto u = static_cast<unsigned char>(c);
           return upperOnly ? std::isupper(u) != 0 : std::isalpha(u) != 0;
         });
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t CharacterCount(std::string_view text) {
  // "é" is the bytes C3 A9: C3 masked gives C0 and is counted, A9 masked gives 80 and is not, so
  // the count is 1.
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// Empty parts are kept: "a:b:" gives "a", "b" and "", and an empty id gives one empty part, so the
// result has at least one entry. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> PartsOf(std::string_view id) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t colon = id.find(':'); colon != std::string_view::npos; colon = id.find(':', start)) {
    parts.push_back(id.substr(start, colon - start));
    start = colon + 1;
  }
  parts.push_back(id.substr(start));
  return parts;
}

// The pointer leads into the event itself. A member set to null is found like any other, so it
// counts as present and is then judged by its kind.
const nlohmann::json* Field(const nlohmann::json& event, std::string_view name) {
  const auto found = event.find(name);
  return found == event.end() ? nullptr : &*found;
}

// Accepts a null pointer, so callers can test a field's presence and kind at once. A number
// written as 3.0 is a floating one and fails.
bool IsWholeNumber(const nlohmann::json* value) {
  return value != nullptr && value->is_number_integer();
}

// Text of `min` to `max` characters; absent is a problem only when `required`.
std::string TextProblem(const nlohmann::json& event, std::string_view name, size_t min, size_t max,
                        bool required) {
  const nlohmann::json* value = Field(event, name);
  if (value == nullptr) return required ? std::string(name) + " is missing" : std::string();
  if (!value->is_string()) return std::string(name) + " should be text";
  const size_t length = CharacterCount(value->get_ref<const std::string&>());
  if (length < min || length > max)
    return std::string(name) + " should be " + std::to_string(min) + " to " + std::to_string(max) +
           " characters";
  return {};
}

// The annotations an event carries, with the kind of value each takes.
struct Annotation {
  std::string_view name;
  // Text must not be empty; where this is false the value must be a whole number.
  bool isText;
};
// Every event of a session.
constexpr std::array<Annotation, 10> kSessionAnnotations{{{"v", false},
                                                          {"user_id", true},
                                                          {"client_ts", false},
                                                          {"sdk_version", true},
                                                          {"os_version", true},
                                                          {"manufacturer", true},
                                                          {"device", true},
                                                          {"platform", true},
                                                          {"session_id", true},
                                                          {"session_num", false}}};
// A client library's report on itself, which belongs to no session.
constexpr std::array<Annotation, 6> kDeviceAnnotations{{{"v", false},
                                                        {"sdk_version", true},
                                                        {"os_version", true},
                                                        {"manufacturer", true},
                                                        {"device", true},
                                                        {"platform", true}}};

std::string CustomFieldsProblem(const nlohmann::json& event) {
  const nlohmann::json* fields = Field(event, "custom_fields");
  if (fields == nullptr) return {};
  // An empty object passes, and the size is checked before the walk over the fields.
  if (!fields->is_object() || fields->size() > kMaxCustomFields)
    return "custom_fields should be an object of at most 50 fields";
  for (const auto& [key, value] : fields->items()) {
    const bool keyOk =
        !key.empty() && key.size() <= kMaxCustomFieldKey && std::all_of(key.begin(), key.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        });
    if (!keyOk) return "custom_fields key " + key + " should be 1 to 64 of A-Z a-z 0-9 _";
    // Fractions pass as well as whole numbers; true, null, lists and objects fall through to the
    // text test and fail it.
    if (value.is_number()) continue;
    // is_string must come first, since get_ref throws on a value of another kind.
    const bool textOk = value.is_string() && !value.get_ref<const std::string&>().empty() &&
                        CharacterCount(value.get_ref<const std::string&>()) <= kMaxCustomFieldText;
    if (!textOk) return "custom_fields " + key + " should be a number or 1 to 256 characters of text";
  }
  return {};
}

// The loop has to run before the rest: it proves that each listed annotation is there and of the
// right kind, and the later checks build on that.
std::string AnnotationProblem(const nlohmann::json& event, std::span<const Annotation> annotations) {
  for (const Annotation& annotation : annotations) {
    const nlohmann::json* value = Field(event, annotation.name);
    if (value == nullptr) return std::string(annotation.name) + " is missing";
    const bool ok = annotation.isText ? value->is_string() && !value->get_ref<const std::string&>().empty()
                                      : value->is_number_integer();
    if (!ok) return std::string(annotation.name) + " is of the wrong kind";
  }
  // Reading a missing key of a const object with [] is undefined. Both annotation lists contain
  // "v", so the loop above has already returned if it is absent; a new list must contain it too.
  if (event["v"] != AnalyticsEvent::kFormatVersion) return "v should be 2";
  // An sdk_error event need not carry client_ts, so it is checked only when there as a whole
  // number. Seconds pass; a time in milliseconds, 13 digits today, is refused.
  if (const nlohmann::json* ts = Field(event, "client_ts"); IsWholeNumber(ts)) {
    const int64_t seconds = ts->get<int64_t>();
    if (seconds < 1000000000LL || seconds > 99999999999LL) return "client_ts should have 10 or 11 digits";
  }
  // Guarded in the same way, because session_num is not among the annotations of sdk_error.
  if (const nlohmann::json* num = Field(event, "session_num"); IsWholeNumber(num) && num->get<int64_t>() < 1)
    return "session_num should be 1 or more";
  // build may be empty when given, while event_uuid needs at least one character; either may be
  // left out.
  if (std::string problem = TextProblem(event, "build", 0, kMaxShortString, false); !problem.empty())
    return problem;
  if (std::string problem = TextProblem(event, "event_uuid", 1, kMaxString, false); !problem.empty())
    return problem;
  return CustomFieldsProblem(event);
}

// Returns the problem and hands the id out through `id`, which is untouched on failure. An id that
// is not text is reported as missing too.
std::string EventIdOf(const nlohmann::json& event, std::string& id) {
  const nlohmann::json* value = Field(event, "event_id");
  if (value == nullptr || !value->is_string()) return "event_id is missing";
  id = value->get<std::string>();
  return {};
}

// Gives a category without fields of its own a function to point to, so Problem can call through
// the table without a null check.
std::string NoProblem(const nlohmann::json&) {
  return {};
}

std::string SessionEndProblem(const nlohmann::json& event) {
  const nlohmann::json* length = Field(event, "length");
  // The kind is tested before the value is read, so a missing length never reaches the get.
  if (!IsWholeNumber(length) || length->get<int64_t>() < 0)
    return "length should be a whole number of seconds, 0 or more";
  return {};
}

std::string DesignProblem(const nlohmann::json& event) {
  std::string id;
  if (std::string missing = EventIdOf(event, id); !missing.empty()) return missing;
  // One to five parts: "menu:shop:open" passes with three, and a sixth part would fail.
  if (!AnalyticsEvent::IsValidEventId(id, 1, 5)) return "event_id " + id + " is not a valid design id";
  if (const nlohmann::json* value = Field(event, "value"); value != nullptr && !value->is_number())
    return "value should be a number";
  return {};
}

std::string ProgressionProblem(const nlohmann::json& event) {
  std::string id;
  if (std::string missing = EventIdOf(event, id); !missing.empty()) return missing;
  if (!AnalyticsEvent::IsValidProgressionId(id)) return "event_id " + id + " is not a valid progression id";
  // Both may be left out, but one that is given as null is refused.
  for (const char* name : {"attempt_num", "score"}) {
    if (const nlohmann::json* value = Field(event, name); value != nullptr && !value->is_number_integer())
      return std::string(name) + " should be a whole number";
  }
  return {};
}

std::string BusinessProblem(const nlohmann::json& event) {
  std::string id;
  if (std::string missing = EventIdOf(event, id); !missing.empty()) return missing;
  if (!AnalyticsEvent::IsValidEventId(id, 2, 2)) return "event_id " + id + " should be itemType:itemId";
  const nlohmann::json* amount = Field(event, "amount");
  if (!IsWholeNumber(amount) || amount->get<int64_t>() < 0)
    return "amount should be a whole number of cents, 0 or more";
  const nlohmann::json* currency = Field(event, "currency");
  // IsLetters alone would let "EU" through, as 3 is only its upper bound; the size test makes the
  // length exact.
  if (currency == nullptr || !currency->is_string() ||
      !IsLetters(currency->get_ref<const std::string&>(), 3, true) ||
      currency->get_ref<const std::string&>().size() != 3)
    return "currency should be three capital letters";
  // Unlike cart_type, this field is required: IsWholeNumber is false for an absent one.
  const nlohmann::json* transaction = Field(event, "transaction_num");
  if (!IsWholeNumber(transaction) || transaction->get<int64_t>() < 0)
    return "transaction_num should be a whole number, 0 or more";
  return TextProblem(event, "cart_type", 0, kMaxShortString, false);
}

std::string ResourceProblem(const nlohmann::json& event) {
  std::string id;
  if (std::string missing = EventIdOf(event, id); !missing.empty()) return missing;
  const std::vector<std::string_view> parts = PartsOf(id);
  const bool source = !parts.empty() && parts[0] == "Source";
  const bool sink = !parts.empty() && parts[0] == "Sink";
  // The count is tested first, which makes parts[1] to parts[3] exist for the tests after it.
  // "Sink:gold:boost:speed" passes; the currency takes letters only, so "gold2" would not.
  if (parts.size() != 4 || !(source || sink) || !IsLetters(parts[1], kMaxString, false) ||
      !IsValidPart(parts[2], kMaxShortString) || !IsValidPart(parts[3]))
    return "event_id " + id + " should be Source or Sink:currency:itemType:itemId";
  const nlohmann::json* amount = Field(event, "amount");
  if (amount == nullptr || !amount->is_number()) return "amount should be a number";
  const double value = amount->get<double>();
  // The sign must agree with the direction: 10 suits a source and -10 a sink, while 0 is refused
  // for both.
  if (source && !(value > 0)) return "amount should be above 0 for a source";
  if (sink && !(value < 0)) return "amount should be below 0 for a sink";
  return {};
}

std::string ErrorProblem(const nlohmann::json& event) {
  constexpr std::array<std::string_view, 5> kSeverities{"debug", "info", "warning", "error", "critical"};
  const nlohmann::json* severity = Field(event, "severity");
  if (severity == nullptr || !severity->is_string() ||
      std::find(kSeverities.begin(), kSeverities.end(), severity->get_ref<const std::string&>()) ==
          kSeverities.end())
    return "severity should be debug, info, warning, error or critical";
  // A null message is taken like an absent one; TextProblem would answer that it should be text.
  if (const nlohmann::json* message = Field(event, "message"); message != nullptr && message->is_null())
    return {};
  return TextProblem(event, "message", 0, kMaxLongString, false);
}

std::string SdkErrorProblem(const nlohmann::json& event) {
  // These three must each have 1 to 64 characters, whereas error_parameter and reason below may be
  // absent or empty.
  for (const char* name : {"error_category", "error_area", "error_action"}) {
    if (std::string problem = TextProblem(event, name, 1, kMaxString, true); !problem.empty()) return problem;
  }
  if (std::string problem = TextProblem(event, "error_parameter", 0, kMaxString, false); !problem.empty())
    return problem;
  return TextProblem(event, "reason", 0, kMaxSdkErrorReason, false);
}

struct Category {
  std::string_view name;
  // A span does not own its entries; it views the arrays above, which last as long as the program.
  std::span<const Annotation> annotations;
  std::string (*problem)(const nlohmann::json&);
};
// A new category needs a row here: its name as it stands in the event, its annotations and its
// check.
const std::array<Category, 8> kCategories{{
    {"user", kSessionAnnotations, NoProblem},
    {"session_end", kSessionAnnotations, SessionEndProblem},
    {"design", kSessionAnnotations, DesignProblem},
    {"progression", kSessionAnnotations, ProgressionProblem},
    {"business", kSessionAnnotations, BusinessProblem},
    {"resource", kSessionAnnotations, ResourceProblem},
    {"error", kSessionAnnotations, ErrorProblem},
    {"sdk_error", kDeviceAnnotations, SdkErrorProblem},
}};

}  // namespace

bool AnalyticsEvent::IsValidEventId(std::string_view id, size_t minParts, size_t maxParts) {
  const std::vector<std::string_view> parts = PartsOf(id);
  // The lambda is needed because IsValidPart has a default argument, which a plain function
  // pointer would not supply.
  return parts.size() >= minParts && parts.size() <= maxParts &&
         std::all_of(parts.begin(), parts.end(), [](std::string_view part) { return IsValidPart(part); });
}

// The status is cut off at the first colon and the rest judged as an id of one to three parts:
// "Start:world1:level2" leaves "world1:level2". "Start:" fails, as its rest is one empty part. The
// status is matched with its exact case.
bool AnalyticsEvent::IsValidProgressionId(std::string_view id) {
  const size_t colon = id.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view status = id.substr(0, colon);
  if (status != "Start" && status != "Complete" && status != "Fail") return false;
  return IsValidEventId(id.substr(colon + 1), 1, 3);
}

std::string AnalyticsEvent::Problem(const nlohmann::json& event) {
  if (!event.is_object()) return "an event should be an object";
  const nlohmann::json* name = Field(event, "category");
  // From here on the name is known to be text, which the get_ref in the search relies on.
  if (name == nullptr || !name->is_string()) return "category is missing";
  const auto category = std::find_if(kCategories.begin(), kCategories.end(), [&](const Category& c) {
    return c.name == name->get_ref<const std::string&>();
  });
  if (category == kCategories.end())
    return "category " + name->get<std::string>() + " is not one this collector takes";
  // The category's own check comes last, so a faulty annotation hides any problem in those fields
  // until it is put right.
  if (std::string problem = AnnotationProblem(event, category->annotations); !problem.empty()) return problem;
  return category->problem(event);
}

}  // namespace protocol
