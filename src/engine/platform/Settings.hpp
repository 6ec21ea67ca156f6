#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/StringMap.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Key/value pairs the program is configured with: the addresses, ids and keys of outside services,
// read from a settings file (settings.json in the data folder) over the values the program set
// first. Only keys the program declares are read, each with the kind of value it takes. A
// default-made Settings holds nothing, so every value reads as its caller's default. The world's
// settings are reached as world.Get<engine::Settings>(); the program puts the ones it read in place
// with ReplaceSubsystem.
class Settings : public Subsystem {
 public:
  static constexpr std::string_view kFileName = "settings.json";

  enum class Kind { Text, Number, TrueOrFalse };
  struct Key {
    std::string_view name;
    Kind kind;
  };
  using Value = std::variant<std::string, double, bool>;

  Settings() = default;
  explicit Settings(World&) {}

  // Reads the file's values over those set before. A missing file is no error. A file that cannot
  // be read or parsed costs one error line and none of its values; a key not among `known` costs a
  // warning naming it, a value of the wrong kind an error naming the key and the kind expected, and
  // either is skipped. No line ever shows a value: any of them may be a secret.
  void ReadFile(const std::filesystem::path& file, std::span<const Key> known);
  void Set(std::string_view key, Value value);

  // A value by key. Absent reads as nothing; asked for as another kind it reads as nothing too, with
  // an error line naming the key.
  std::optional<std::string> GetString(std::string_view key) const;
  std::optional<double> GetNumber(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;

  // Whether a key names a secret (a key, a ticket, a password, a token): its value is never written to
  // the log or into an error text.
  static bool IsSecretKey(std::string_view key);
  // The words an error line uses for a kind of value ("text", "a number", "true or false").
  static std::string_view KindName(Kind kind);

 private:
  template <class T>
  std::optional<T> Lookup(std::string_view key) const;

  std::filesystem::path file_;  // where the values came from, for error lines
  StringMap<Value> values_;
};

}  // namespace engine
