#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"
#include "support/Files.hpp"
#include "support/StoreFiles.hpp"
#include "support/TempDir.hpp"

// Damages a player's preference store at random, opens it through the game's store, and says what the
// player got: the measure of how the store meets damage.
namespace store_damage {

using Value = std::variant<int32_t, std::string>;
using Entries = std::vector<std::pair<std::string, Value>>;

// A player's store after some play: the data model's 53 keys for four levels and four characters.
inline Entries PlayersEntries() {
  Entries entries{
      {"SettingDataForTheFirstTime", 1}, {"DCS111", 1}, {"IM00", 1}, {"M000", 4321}, {"CS_879877", 3}};
  int32_t step = 0;
  for (const char* level : {"Outskirts", "Harbour", "Foundry", "Citadel"}) {
    const int32_t unlocked = step++ < 3 ? 1 : 0;
    entries.emplace_back(std::string("L222") + level, unlocked);
    entries.emplace_back(std::string(level) + "000", unlocked);
  }
  for (const char* character : {"Rex", "Nova", "Brute", "Viper"}) {
    entries.emplace_back(std::string(character) + "000", step % 2);
    for (const char* type : {"Health", "Speed", "Attack"}) {
      const std::string name = std::string(type) + character;
      entries.emplace_back(name + "000", 100 + 7 * step);
      entries.emplace_back(name + "111", step % 5);
      entries.emplace_back(name + "222", 250 * (1 + step % 4));
      ++step;
    }
  }
  return entries;
}

inline engine::World::Options OptionsAt(const std::filesystem::path& folder) {
  engine::World::Options options;
  options.dataDir = folder;
  return options;
}

// The store file as the game leaves it at exit.
inline std::string StoreBytes(const Entries& entries) {
  TempDir folder;
  {
    engine::World world(OptionsAt(folder.path()));
    auto& prefs = world.Get<engine::Preferences>();
    for (const auto& [key, value] : entries) {
      if (const auto* number = std::get_if<int32_t>(&value)) {
        prefs.SetInt(key, *number);
      } else {
        prefs.SetString(key, std::get<std::string>(value));
      }
    }
  }
  return ReadFile(folder.path() / "preferences.sqlite");
}

enum class Kind { Truncated, FlippedByte, FlippedValue, ZeroedPage, OverwrittenRun, Emptied };

inline const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Truncated:
      return "truncated";
    case Kind::FlippedByte:
      return "a flipped byte";
    case Kind::FlippedValue:
      return "a flipped byte in a value";
    case Kind::ZeroedPage:
      return "a zeroed page";
    case Kind::OverwrittenRun:
      return "overwritten bytes";
    case Kind::Emptied:
      return "emptied";
  }
  return "?";
}

struct Damage {
  Kind kind;
  std::string bytes;  // the damaged file
};

// The `index`-th of a seeded series of damages to `store`. A value's bytes follow its key's in the
// record, so a byte just after a key's text is in that key's value.
inline Damage DamageOf(const std::string& store, const Entries& entries, uint32_t seed, int index) {
  std::mt19937 random(seed * 7919u + static_cast<uint32_t>(index));
  const auto below = [&](size_t bound) {
    return bound == 0 ? size_t{0} : static_cast<size_t>(random() % bound);
  };
  // One in twenty leaves the file empty; the first is the truncation seen from outside first.
  const Kind kind = index == 0         ? Kind::Truncated
                    : index % 20 == 19 ? Kind::Emptied
                                       : static_cast<Kind>(below(5));
  std::string bytes = store;
  const size_t pageSize = 4096;
  switch (kind) {
    case Kind::Truncated:
      bytes.resize(index == 0 ? std::min<size_t>(6000, bytes.size() - 1) : 1 + below(bytes.size() - 1));
      break;
    case Kind::FlippedByte:
      bytes[below(bytes.size())] ^= static_cast<char>(1 + below(255));
      break;
    case Kind::FlippedValue: {
      const std::string& key = entries[below(entries.size())].first;
      const size_t at = bytes.find(key);
      if (at != std::string::npos && at + key.size() < bytes.size()) {
        bytes[at + key.size() + below(2)] ^= static_cast<char>(1 << below(8));
      } else {
        bytes[below(bytes.size())] ^= 1;
      }
      break;
    }
    case Kind::ZeroedPage: {
      const size_t page = below(bytes.size() / pageSize);
      bytes.replace(page * pageSize, pageSize, std::string(pageSize, '\0'));
      break;
    }
    case Kind::OverwrittenRun: {
      const size_t length = 1 + below(64);
      const size_t at = below(bytes.size() - length);
      for (size_t i = 0; i < length; ++i)
        bytes[at + i] = static_cast<char>(random() & 0xff);
      break;
    }
    case Kind::Emptied:
      bytes.clear();
      break;
  }
  return {kind, std::move(bytes)};
}

// What the player met, from the damaged file's side.
enum class Verdict {
  Unharmed,      // every value as it was, and nothing said: the damage hit no data
  Reported,      // an error line named the file, and the damaged file was kept as it was
  SilentLoss,    // values gone or back to their defaults, with nothing said
  SilentChange,  // values changed, with nothing said
};

struct Outcome {
  Verdict verdict = Verdict::Unharmed;
  int lost = 0;     // entries gone
  int changed = 0;  // entries read with another value: never, not even after a report
  // What went wrong besides: a report without the copy, a second line, a later run that is not sound.
  std::string fault;
};

inline bool SameValue(engine::Preferences& prefs, const std::string& key, const Value& value) {
  if (const auto* number = std::get_if<int32_t>(&value)) return prefs.GetInt(key, *number + 1) == *number;
  return prefs.GetString(key, "\x01") == std::get<std::string>(value);
}

// Puts the damaged file where the game looks, starts the game's store on it, and judges what it read;
// then a second run must find a sound store that reads the same, with nothing to say.
inline Outcome Judge(const Damage& damage, const Entries& entries) {
  TempDir folder;
  const std::filesystem::path file = folder.path() / "preferences.sqlite";
  WriteFile(file, damage.bytes);
  Outcome outcome;
  std::vector<std::string> errors;
  {
    engine::Log::Capture log;
    engine::World world(OptionsAt(folder.path()));
    auto& prefs = world.Get<engine::Preferences>();
    for (const auto& [key, value] : entries) {
      if (!prefs.HasKey(key)) {
        ++outcome.lost;
      } else if (!SameValue(prefs, key, value)) {
        ++outcome.changed;
      }
    }
    errors = log.texts(engine::Log::Level::Error);
  }
  const std::vector<std::filesystem::path> copies = CopiesSetAside(file);
  const bool named = errors.size() == 1 && errors[0].find(file.string()) != std::string::npos;
  const bool kept = copies.size() == 1 && ReadFile(copies[0]) == damage.bytes;
  if (named || !errors.empty() || !copies.empty()) {
    outcome.verdict = Verdict::Reported;
    if (!named) outcome.fault = std::to_string(errors.size()) + " error lines";
    if (!kept) outcome.fault += (outcome.fault.empty() ? "" : ", ") + std::string("no exact copy kept");
  } else if (outcome.lost > 0) {
    outcome.verdict = Verdict::SilentLoss;
  } else if (outcome.changed > 0) {
    outcome.verdict = Verdict::SilentChange;
  }

  engine::Log::Capture log;
  {
    engine::World later(OptionsAt(folder.path()));
    auto& prefs = later.Get<engine::Preferences>();
    int lost = 0;
    for (const auto& [key, value] : entries)
      lost += prefs.HasKey(key) ? 0 : 1;
    if (lost != outcome.lost) outcome.fault += " the later run reads " + std::to_string(lost) + " lost";
  }
  if (!log.texts(engine::Log::Level::Error).empty())
    outcome.fault += " the later run says: " + log.texts(engine::Log::Level::Error)[0];
  if (const std::string verdict = IntegrityOf(file); verdict != "ok")
    outcome.fault += " the store is " + verdict;
  return outcome;
}

}  // namespace store_damage
