/*
 * Checks a JSON analytics event and explains in words the first rule it breaks, an empty string
 * meaning that it is accepted. Problem is the way in: it makes sure of an object with a text
 * category, then checks the common annotations, then what the category itself asks for. The id
 * checks split on colons and also serve on their own. Nothing is kept between calls.
 */
#include "protocol/AnalyticsEvent.hpp"

#include <array>
#include <cctype>

namespace protocol {
namespace {

// Counts bytes in one part, not in the whole id.
constexpr size_t kMaxPartLength = 64;

bool IsPartCharacter(char c) {
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold for bytes above 127.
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

// Refusing empty parts is what makes ids such as "a::b", ":a" and "a:" invalid.
bool IsValidPart(std::string_view part) {
  if (part.empty() || part.size() > kMaxPartLength) return false;
  for (const char c : part) {
    if (!IsPartCharacter(c)) return false;
  }
  return true;
}

// The annotations every event carries, with the kind of value each takes.
struct Annotation {
  std::string_view name;
  // True asks for a non-empty string, false for an integer.
  bool isText;
};
// The order here decides which problem is reported when several annotations are wrong.
constexpr std::array<Annotation, 10> kAnnotations{{{"v", false},
                                                   {"user_id", true},
                                                   {"client_ts", false},
                                                   {"sdk_version", true},
                                                   {"os_version", true},
                                                   {"manufacturer", true},
                                                   {"device", true},
                                                   {"platform", true},
                                                   {"session_id", true},
                                                   {"session_num", false}}};

// The loop has to come first: the lines after it read v, client_ts and session_num without
// checking that they exist or are integers.
std::string AnnotationProblem(const nlohmann::json& event) {
  for (const Annotation& annotation : kAnnotations) {
    const auto found = event.find(annotation.name);
    if (found == event.end()) return std::string(annotation.name) + " is missing";
    // A number written with a fraction is stored as floating point, so 2.0 is refused where 2 is
    // taken.
    const bool ok = annotation.isText ? found->is_string() && !found->get<std::string>().empty()
                                      : found->is_number_integer();
    if (!ok) return std::string(annotation.name) + " is of the wrong kind";
  }
  if (event["v"] != AnalyticsEvent::kFormatVersion) return "v should be 2";
  const int64_t ts = event["client_ts"].get<int64_t>();
  // The bounds are the smallest 10-digit and the largest 11-digit number. A time in seconds such
  // as 1700000000 passes, while the same time in milliseconds, 1700000000000, is refused.
  if (ts < 1000000000LL || ts > 99999999999LL) return "client_ts should have 10 or 11 digits";
  if (event["session_num"].get<int64_t>() < 1) return "session_num should be 1 or more";
  // Unlike the annotations in the table, build may be absent; when present it must be a string of
  // at most 32 bytes, and may be empty.
  if (const auto build = event.find("build"); build != event.end()) {
    if (!build->is_string() || build->get<std::string>().size() > 32) return "build should be short text";
  }
  return {};
}

// Expects the annotations to be checked already and looks only at fields that depend on the
// category. The user category adds none.
std::string CategoryProblem(const nlohmann::json& event, const std::string& category) {
  if (category == "user") return {};
  if (category == "session_end") {
    const auto length = event.find("length");
    if (length == event.end() || !length->is_number_integer() || length->get<int64_t>() < 0)
      return "length should be a whole number of seconds, 0 or more";
    return {};
  }
  // The categories below share event_id, so it is checked before the category is recognised: an
  // unknown category without an event_id is reported as a missing event_id.
  const auto id = event.find("event_id");
  if (id == event.end() || !id->is_string()) return "event_id is missing";
  const std::string text = id->get<std::string>();
  if (category == "design") {
    if (!AnalyticsEvent::IsValidEventId(text, 1, 5)) return "event_id " + text + " is not a valid design id";
    // Whole and fractional numbers both pass. A value that is present but null is refused, since
    // null is not a number.
    if (const auto value = event.find("value"); value != event.end() && !value->is_number())
      return "value should be a number";
    return {};
  }
  if (category == "progression") {
    if (!AnalyticsEvent::IsValidProgressionId(text))
      return "event_id " + text + " is not a valid progression id";
    // Both fields may be left out, but when present they must be integers, so a score of 1.5 is
    // refused.
    for (const char* field : {"attempt_num", "score"}) {
      if (const auto value = event.find(field); value != event.end() && !value->is_number_integer())
        return std::string(field) + " should be a whole number";
    }
    return {};
  }
  return "category " + category + " is not one this collector takes";
}

}  // namespace

// Walks the id from colon to colon and counts the parts. For "Kill:Sword" the colon is at 4,
// giving "Kill"; start becomes 5, no further colon is found, and "Sword" is the second and last
// part. An empty id counts as one empty part and fails.
bool AnalyticsEvent::IsValidEventId(std::string_view id, size_t minParts, size_t maxParts) {
  size_t parts = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = id.find(':', start);
    const std::string_view part = id.substr(start, colon == std::string_view::npos ? id.npos : colon - start);
    if (!IsValidPart(part)) return false;
    ++parts;
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return parts >= minParts && parts <= maxParts;
}

// The status is compared with its case, and at least one part must follow it.
// "Start:World1:Level2" leaves "World1:Level2", two parts, and passes; "Start" alone has no colon
// and fails.
bool AnalyticsEvent::IsValidProgressionId(std::string_view id) {
  const size_t colon = id.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view status = id.substr(0, colon);
  if (status != "Start" && status != "Complete" && status != "Fail") return false;
  return IsValidEventId(id.substr(colon + 1), 1, 3);
}

std::string AnalyticsEvent::Problem(const nlohmann::json& event) {
  if (!event.is_object()) return "an event should be an object";
  const auto category = event.find("category");
  if (category == event.end() || !category->is_string()) return "category is missing";
  // Annotations are checked before the category's own fields, so their problems are reported
  // first.
  if (std::string problem = AnnotationProblem(event); !problem.empty()) return problem;
  return CategoryProblem(event, category->get<std::string>());
}

}  // namespace protocol
