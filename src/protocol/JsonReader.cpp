/*
 * Checks JSON from outside and takes it apart without throwing. ParseJson refuses text that nests
 * too deep before the parser sees it; a JsonReader then copies fields of the parsed value into
 * plain variables and files complaints under their path in a Problems map. A failed read leaves
 * its target as it was, so callers must look at the map, not at the values, to learn whether a
 * body was good. The reader keeps references, so the object and the map must outlive it.
 */
#include "protocol/JsonReader.hpp"

#include <algorithm>

namespace protocol {

JsonReader::JsonReader(const nlohmann::json& object, Problems& problems, std::string prefix)
    : object_(object), problems_(problems), prefix_(std::move(prefix)) {
  // Noted once, here: Find then returns null and Required stays silent, so a body that is a list
  // is not also reported as missing each field.
  if (!object_.is_object()) Note("", "should be an object");
}

const nlohmann::json* JsonReader::Find(std::string_view name) const {
  if (!object_.is_object()) return nullptr;
  const auto found = object_.find(name);
  if (found == object_.end() || found->is_null()) return nullptr;
  return &*found;
}

void JsonReader::Note(std::string_view name, std::string problem) {
  // An empty name stands for the object itself: the prefix "Statistics[0]." loses its dot and
  // gives "Statistics[0]", and without a prefix the key is "body".
  std::string key = prefix_ + std::string(name);
  if (!key.empty() && key.back() == '.') key.pop_back();
  problems_[key.empty() ? "body" : key].push_back(std::move(problem));
}

void JsonReader::Required(std::string_view name, std::string& out) {
  if (!isObject()) return;
  if (Find(name) == nullptr) {
    Note(name, "is missing");
    return;
  }
  // The field is present, so only its kind is left to check. An empty text passes.
  Optional(name, out);
}

void JsonReader::Required(std::string_view name, int32_t& out) {
  if (!isObject()) return;
  const nlohmann::json* value = Find(name);
  if (value == nullptr) {
    Note(name, "is missing");
    return;
  }
  int64_t read = 0;
  if (Int(name, *value, INT32_MIN, INT32_MAX, read)) out = static_cast<int32_t>(read);
}

void JsonReader::Optional(std::string_view name, std::string& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) return;
  if (!value->is_string()) {
    Note(name, "should be text");
    return;
  }
  out = value->get<std::string>();
}

void JsonReader::Optional(std::string_view name, bool& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) return;
  if (!value->is_boolean()) {
    Note(name, "should be true or false");
    return;
  }
  out = value->get<bool>();
}

void JsonReader::Optional(std::string_view name, std::optional<int32_t>& out) {
  const nlohmann::json* value = Find(name);
  int64_t read = 0;
  if (value != nullptr && Int(name, *value, INT32_MIN, INT32_MAX, read)) out = static_cast<int32_t>(read);
}

void JsonReader::Optional(std::string_view name, std::optional<uint32_t>& out) {
  const nlohmann::json* value = Find(name);
  int64_t read = 0;
  if (value != nullptr && Int(name, *value, 0, UINT32_MAX, read)) out = static_cast<uint32_t>(read);
}

void JsonReader::Optional(std::string_view name, std::optional<std::vector<std::string>>& out) {
  const nlohmann::json* value = Find(name);
  if (value == nullptr) return;
  // One item of another kind refuses the whole list. An empty list passes and sets `out`, unlike
  // an absent one.
  const bool texts =
      value->is_array() &&
      std::all_of(value->begin(), value->end(), [](const nlohmann::json& item) { return item.is_string(); });
  if (!texts) {
    Note(name, "should be a list of texts");
    return;
  }
  out = value->get<std::vector<std::string>>();
}

// `out` may be written even when false is returned, so callers copy from it only on true. A float
// is refused whatever its value, 5.0 included.
bool JsonReader::Int(std::string_view name, const nlohmann::json& value, int64_t min, int64_t max,
                     int64_t& out) {
  bool fits = false;
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const uint64_t read = value.get<uint64_t>();
      // Compared as unsigned, since a number above INT64_MAX would turn negative in int64_t and
      // pass as below max. min needs no check here because the callers pass 0 or less.
      fits = read <= static_cast<uint64_t>(max);
      out = static_cast<int64_t>(read);
    } else {
      out = value.get<int64_t>();
      fits = out >= min && out <= max;
    }
  } else if (value.is_number_float()) {
    Note(name, "should be a whole number");
    return false;
  } else {
    Note(name, "should be a number");
    return false;
  }
  if (!fits) {
    Note(name, "is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return false;
  }
  return true;
}

std::string ProblemsText(const Problems& problems) {
  std::string text;
  for (const auto& [field, list] : problems) {
    for (const std::string& problem : list) {
      if (!text.empty()) text += "; ";
      text += field + ": " + problem;
    }
  }
  return text;
}

std::string Dump(const nlohmann::json& json) {
  // No indent keeps the text on one line, and characters outside ASCII are written as they are,
  // not escaped.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool NestsDeeperThan(std::string_view text, size_t limit) {
  // Not lowered below 0 by a stray closing bracket, as the unsigned count would wrap to a huge
  // depth.
  size_t depth = 0;
  bool inString = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so an escaped quote does not end the string.
        ++at;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[" returns true at the third bracket and the rest is not looked at.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem) {
  if (NestsDeeperThan(text, kMaxJsonDepth)) {
    problem = "the body nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a parse failure comes back as a discarded value.
  if (json.is_discarded()) {
    problem = "the body is not valid JSON";
    return std::nullopt;
  }
  return json;
}

}  // namespace protocol
