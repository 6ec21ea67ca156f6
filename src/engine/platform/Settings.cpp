#include "engine/platform/Settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StringMap.hpp"
#include "engine/core/Text.hpp"

namespace engine {
namespace {

using Values = StringMap<std::variant<std::string, double, bool>>;

struct Flag {
  std::string_view name;
  std::string_view placeholder;  // empty for a switch
  std::string_view wants;        // what a value must be, for error texts
  std::string_view help;
};

constexpr std::array kFlags{
    Flag{"--data-dir", "DIR", "a folder",
         "the player's data folder (default $XDG_DATA_HOME/skirmish, else ~/.local/share/skirmish)"},
    Flag{"--scene", "NAME", "a scene name", "start in this scene instead of the first of the build list"},
    Flag{"--headless", "", "", "no window: the same frame loop with a fixed frame time, as fast as it runs"},
    Flag{"--frames", "N", "a positive whole number", "stop after N frames"},
    Flag{"--seconds", "S", "a positive number", "stop after S seconds of game time"},
    Flag{"--autopilot", "", "", "a bot plays: aims at the nearest robot, fires, moves"},
    Flag{"--automation", "", "",
         "one JSON request a line on standard input, one answer a line on standard output"},
    Flag{"--backend", "URL", "an address", "the game backend to talk to (default: the bundled local one)"},
    Flag{"--help", "", "", "print this and stop"},
};

const Flag* FindFlag(std::string_view name) {
  const auto found =
      std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& flag) { return flag.name == name; });
  return found == kFlags.end() ? nullptr : &*found;
}

std::optional<int> PositiveWholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<double> PositiveNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
    return std::nullopt;
  return value;
}

size_t LineOf(const std::string& text, size_t byte) {
  const size_t before = std::min(byte > 0 ? byte - 1 : 0, text.size());
  return 1 + static_cast<size_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n'));
}

template <class T>
constexpr std::string_view KindName() {
  if constexpr (std::is_same_v<T, std::string>) return "text";
  if constexpr (std::is_same_v<T, double>) return "a number";
  if constexpr (std::is_same_v<T, bool>) return "true or false";
}

std::string_view KindOf(const Values::mapped_type& value) {
  return std::visit([](const auto& held) { return KindName<std::decay_t<decltype(held)>>(); }, value);
}

std::string_view KindOf(const nlohmann::json& value) {
  return value.is_array() ? "a list" : "an object";
}

}  // namespace

std::optional<Settings> Settings::FromCommandLine(int argc, const char* const* argv, std::string& error) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("--")) {
      error = "unexpected argument " + Quoted(argument) + " (see --help)";
      return std::nullopt;
    }
    std::string_view name = argument;
    std::optional<std::string_view> value;
    if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Flag* flag = FindFlag(name);
    if (flag == nullptr) {
      error = "unknown flag " + Quoted(name) + " (see --help)";
      return std::nullopt;
    }
    if (!flag->placeholder.empty() && !value) {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
        error = std::string(name) + " needs " + std::string(flag->wants);
        return std::nullopt;
      }
      value = argv[++i];
    }
    if (!settings.ApplyFlag(name, value, error)) return std::nullopt;
  }
  if (settings.frames_ && settings.seconds_) {
    error = "--frames and --seconds exclude each other";
    return std::nullopt;
  }
  if (settings.dataDir_.empty()) settings.dataDir_ = DefaultDataDir();
  if (!settings.dataDir_.empty()) settings.ReadFile(settings.dataDir_ / kFileName);
  return settings;
}

bool Settings::ApplyFlag(std::string_view name, const std::optional<std::string_view>& value,
                         std::string& error) {
  const Flag& flag = *FindFlag(name);
  if (flag.placeholder.empty()) {
    if (value) {
      error = std::string(name) + " takes no value, got " + Quoted(*value);
      return false;
    }
    if (name == "--headless") headless_ = true;
    if (name == "--autopilot") autopilot_ = true;
    if (name == "--automation") automation_ = true;
    if (name == "--help") help_ = true;
    return true;
  }
  const std::string_view text = *value;
  const std::string wrong = std::string(name) + " needs " + std::string(flag.wants) + ", got " + Quoted(text);
  if (text.empty()) {
    error = wrong;
    return false;
  }
  if (name == "--frames") {
    frames_ = PositiveWholeNumber(text);
    if (!frames_) error = wrong;
    return frames_.has_value();
  }
  if (name == "--seconds") {
    seconds_ = PositiveNumber(text);
    if (!seconds_) error = wrong;
    return seconds_.has_value();
  }
  if (name == "--data-dir") dataDir_ = text;
  if (name == "--scene") scene_ = std::string(text);
  if (name == "--backend") values_.insert_or_assign("backendUrl", std::string(text));
  return true;
}

std::string Settings::Usage() {
  std::string usage =
      "usage: skirmish [--headless] [--scene NAME] [--frames N | --seconds S] [--autopilot] [--data-dir DIR] "
      "[--backend URL] [--automation]\n";
  for (const Flag& flag : kFlags) {
    std::string left = std::string(flag.name);
    if (!flag.placeholder.empty()) left += " " + std::string(flag.placeholder);
    left.resize(std::max<size_t>(left.size(), 16), ' ');
    usage += "  " + left + "  " + std::string(flag.help) + "\n";
  }
  return usage;
}

std::filesystem::path Settings::DefaultDataDir() {
  // XDG asks that a relative XDG_DATA_HOME be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "skirmish";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "skirmish";
  return {};
}

bool Settings::IsSecretKey(std::string_view key) {
  std::string lower(key);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 5> kSecretWords{"secret", "key", "ticket", "password", "token"};
  return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                     [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string Settings::packageId() const {
  return GetString("packageId").value_or(std::string(kDefaultPackageId));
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
  if (found == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  // Names the kinds only: the value may be a secret.
  Log::Error("settings file " + file_.string() + ": " + Quoted(key) + " should be " +
             std::string(KindName<T>()) + ", not " + std::string(KindOf(found->second)) +
             "; using the default");
  return std::nullopt;
}

void Settings::ReadFile(const std::filesystem::path& file) {
  const std::string where = "settings file " + file.string();
  std::error_code failure;
  const auto status = std::filesystem::status(file, failure);
  if (status.type() == std::filesystem::file_type::not_found) return;  // the file is optional
  file_ = file;
  if (status.type() != std::filesystem::file_type::regular) {
    Log::Error(where + " is not a readable file; using the defaults");
    return;
  }
  const std::optional<std::string> read = ReadWholeFile(file);
  if (!read) {
    Log::Error(where + " cannot be read; using the defaults");
    return;
  }
  const std::string& text = *read;
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& error) {
    // The parser's own message quotes the text where it stopped, which may be a secret: name the line.
    Log::Error(where + ": not valid JSON (line " + std::to_string(LineOf(text, error.byte)) +
               "); using the defaults");
    return;
  }
  if (!json.is_object()) {
    Log::Error(where + " should hold an object of values by key; using the defaults");
    return;
  }
  Values values;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else if (value.is_boolean()) {
      values.emplace(key, value.get<bool>());
    } else if (value.is_number()) {
      values.emplace(key, value.get<double>());
    } else if (!value.is_null()) {
      Log::Error(where + ": " + Quoted(key) + " holds " + std::string(KindOf(value)) +
                 "; only text, numbers and true or false are read");
    }
  }
  values_.merge(values);  // keeps what the flags set
}

}  // namespace engine
