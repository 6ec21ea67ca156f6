/*
 * Collects configuration values in one table, from Set calls and from a JSON file, and hands them
 * out by key and type. ReadFile lets ReadObject turn the file into a JSON object, then checks each
 * entry against the declared keys and converts it with ValueOf before storing it. The getters
 * share Lookup, which compares the stored type with the requested one. Problems are logged by key,
 * kind or line, not by value, and leave the caller to its default.
 */
#include "engine/platform/Settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"

namespace engine {
namespace {

size_t LineOf(const std::string& text, size_t byte) {
  const size_t before = std::min(byte > 0 ? byte - 1 : 0, text.size());
  return 1 + static_cast<size_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n'));
}

// Ties each type the Value variant can hold to its Kind, so that Lookup can name the requested
// type and the stored one in the same words.
template <class T>
constexpr Settings::Kind KindOf() {
  if constexpr (std::is_same_v<T, std::string>) return Settings::Kind::Text;
  if constexpr (std::is_same_v<T, double>) return Settings::Kind::Number;
  if constexpr (std::is_same_v<T, bool>) return Settings::Kind::TrueOrFalse;
}

Settings::Kind KindOf(const Settings::Value& value) {
  // decay_t strips the const reference from `held`; without it no is_same test above would match.
  return std::visit([](const auto& held) { return KindOf<std::decay_t<decltype(held)>>(); }, value);
}

// The file's value as the kind the key takes; nothing when it is of another kind.
std::optional<Settings::Value> ValueOf(const nlohmann::json& value, Settings::Kind kind) {
  switch (kind) {
    case Settings::Kind::Text:
      if (value.is_string()) return value.get<std::string>();
      break;
    case Settings::Kind::Number:
      // Whole numbers count too, so 5 is stored as 5.0. Text such as "5" is not converted and is
      // refused.
      if (value.is_number()) return value.get<double>();
      break;
    case Settings::Kind::TrueOrFalse:
      if (value.is_boolean()) return value.get<bool>();
      break;
  }
  return std::nullopt;
}

const Settings::Key* FindKey(std::span<const Settings::Key> known, std::string_view name) {
  const auto found =
      std::find_if(known.begin(), known.end(), [&](const Settings::Key& key) { return key.name == name; });
  // The pointer leads into the caller's span and is valid only as long as that array is.
  return found == known.end() ? nullptr : &*found;
}

// The file as a JSON object; nothing, with the error line said, when it cannot be.
std::optional<nlohmann::json> ReadObject(const std::filesystem::path& file, const std::string& where) {
  std::error_code failure;
  // status follows symbolic links, so a link to a regular file passes while a folder is refused.
  // The error_code form reports failure through the type instead of throwing.
  if (std::filesystem::status(file, failure).type() != std::filesystem::file_type::regular) {
    Log::Error(where + " is not a readable file; using the defaults");
    return std::nullopt;
  }
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    Log::Error(where + " cannot be read; using the defaults");
    return std::nullopt;
  }
  nlohmann::json json;
  try {
    // The arguments ask for no callback, exceptions on bad input, and comments in the file to be
    // skipped.
    json = nlohmann::json::parse(*text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& error) {
    // The parser's own message quotes the text where it stopped, which may be a secret: name the line.
    Log::Error(where + ": not valid JSON (line " + std::to_string(LineOf(*text, error.byte)) +
               "); using the defaults");
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    // The parser gives up on a number no double can hold the same way; its message quotes the text.
    Log::Error(where + ": not valid JSON (a number out of range); using the defaults");
    return std::nullopt;
  }
  // A document such as [1] or 3 is valid JSON but has no keys to look up.
  if (!json.is_object()) {
    Log::Error(where + " should hold an object of values by key; using the defaults");
    return std::nullopt;
  }
  return json;
}

}  // namespace

void Settings::ReadFile(const std::filesystem::path& file, std::span<const Key> known) {
  std::error_code failure;
  // Only a missing file ends quietly. Other failures of status go on to ReadObject, which logs
  // them.
  if (std::filesystem::status(file, failure).type() == std::filesystem::file_type::not_found) return;
  file_ = file;
  const std::string where = "settings file " + file.string();
  const std::optional<nlohmann::json> json = ReadObject(file, where);
  if (!json) return;
  bool holdsSecret = false;
  for (const auto& [name, value] : json->items()) {
    const Key* key = FindKey(known, name);
    if (key == nullptr) {
      Log::Warning(where + ": unknown key " + Quoted(name) + " is ignored");
      continue;
    }
    // This must come before ValueOf, which would refuse null as a wrong kind. A value given
    // earlier through Set stays in force.
    if (value.is_null()) continue;  // says "not set"
    if (std::optional<Value> read = ValueOf(value, key->kind)) {
      // Only an accepted value counts, so a secret key with a value of the wrong kind does not
      // cause the permission warning.
      holdsSecret = holdsSecret || IsSecretKey(name);
      values_.insert_or_assign(name, std::move(*read));
    } else {
      Log::Error(where + ": " + Quoted(name) + " should be " + std::string(KindName(key->kind)) +
                 "; it is ignored");
    }
  }
  constexpr auto kOthers = std::filesystem::perms::group_read | std::filesystem::perms::others_read;
  // Mode 644 leaves 044 under the mask and warns, 640 leaves 040 and warns too, and 600 leaves
  // nothing.
  if (holdsSecret &&
      (std::filesystem::status(file, failure).permissions() & kOthers) != std::filesystem::perms::none) {
    Log::Warning(where +
                 " holds a secret key and other users can read it; make it readable by its owner only "
                 "(chmod 600)");
  }
}

void Settings::Set(std::string_view key, Value value) {
  // The last writer wins: a Set before ReadFile yields to the file, one after it overrides the
  // file. The key is not checked against any declared list.
  values_.insert_or_assign(std::string(key), std::move(value));
}

std::string_view Settings::KindName(Kind kind) {
  switch (kind) {
    case Kind::Text:
      return "text";
    case Kind::Number:
      return "a number";
    case Kind::TrueOrFalse:
      return "true or false";
  }
  // Reached only by a Kind outside the three enumerators.
  return "text";
}

bool Settings::IsSecretKey(std::string_view key) {
  std::string lower(key);
  // The characters pass through unsigned char because tolower is undefined for negative values
  // other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> kSecretWords{"secret", "key", "ticket", "password", "token"};
  // Matches anywhere in the name, so "apiToken" becomes "apitoken" and is found by "token". The
  // words in the list must be lower case for this to work.
  return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::optional<std::string> Settings::GetString(std::string_view key) const {
  return Lookup<std::string>(key);
}
std::optional<double> Settings::GetNumber(std::string_view key) const {
  return Lookup<double>(key);
}
std::optional<bool> Settings::GetBool(std::string_view key) const {
  return Lookup<bool>(key);
}

template <class T>
std::optional<T> Settings::Lookup(std::string_view key) const {
  const auto found = values_.find(key);
  // An absent key is normal and is not logged; only a stored value of another kind is, and again
  // on each such call.
  if (found == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  // Names the kinds only: the value may be a secret.
  Log::Error("settings: " + Quoted(key) + " is " + std::string(KindName(KindOf(found->second))) + ", not " +
             std::string(KindName(KindOf<T>())) + "; using the default");
  return std::nullopt;
}

}  // namespace engine
