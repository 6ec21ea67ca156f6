#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/StringMap.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// What the game is configured with: the flags of the game executable and the settings file
// (settings.json in the data folder) holding the addresses, ids and keys of outside services. A flag
// wins over the file. A default-made Settings has no data folder and no file values, so every value
// reads as its default. The world's settings are reached as world.Get<engine::Settings>(); the game
// puts the ones it read in place with ReplaceSubsystem.
class Settings : public Subsystem {
 public:
  static constexpr std::string_view kFileName = "settings.json";
  static constexpr std::string_view kDefaultPackageId = "com.harrowdale.skirmish";

  Settings() = default;
  explicit Settings(World&) {}

  // Reads the flags (argv[0] is the program), finds the data folder and reads its settings file.
  // A bad command line gives nothing, with `error` naming the flag and the value; a bad settings file
  // only costs an error line and the file's values.
  static std::optional<Settings> FromCommandLine(int argc, const char* const* argv, std::string& error);
  // The flags, one a line, for --help.
  static std::string Usage();
  // $XDG_DATA_HOME/skirmish, else $HOME/.local/share/skirmish; empty when neither is set.
  static std::filesystem::path DefaultDataDir();
  // Whether a key names a secret (a key, a ticket, a password, a token): its value is never written to
  // the log or into an error text.
  static bool IsSecretKey(std::string_view key);

  // Empty when there is none: the preference store then stays in memory.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::optional<std::string>& scene() const { return scene_; }
  bool headless() const { return headless_; }
  std::optional<int> frames() const { return frames_; }
  std::optional<double> seconds() const { return seconds_; }
  bool autopilot() const { return autopilot_; }
  bool automation() const { return automation_; }
  bool help() const { return help_; }
  // --backend, else the file's "backendUrl".
  std::optional<std::string> backendUrl() const { return GetString("backendUrl"); }
  // The file's "packageId", else kDefaultPackageId.
  std::string packageId() const;

  // A value by key. Absent reads as nothing; a value of another type reads as nothing too, with an
  // error line naming the file and the key each time it is asked for, so read each key once, where
  // the service using it is set up.
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<double> GetNumber(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;

 private:
  using Value = std::variant<std::string, double, bool>;

  bool ApplyFlag(std::string_view flag, const std::optional<std::string_view>& value, std::string& error);
  void ReadFile(const std::filesystem::path& file);
  template <class T>
  std::optional<T> Lookup(std::string_view key) const;

  std::filesystem::path dataDir_;
  std::optional<std::string> scene_;
  bool headless_ = false;
  std::optional<int> frames_;
  std::optional<double> seconds_;
  bool autopilot_ = false;
  bool automation_ = false;
  bool help_ = false;

  std::filesystem::path file_;  // where the values came from, for error lines
  StringMap<Value> values_;
};

}  // namespace engine
