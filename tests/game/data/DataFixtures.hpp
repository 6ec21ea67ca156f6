/*
 * Builds characters, upgrades and levels field by field, so that tests need no asset files.
 * MakeCharacter turns each UpgradeValues row into an Upgrade, and MakeCharacterData wraps the
 * finished characters in the shared pointer that the data classes are passed around in. For
 * characters and upgrades the authored defaults are filled in first and then copied to the live
 * values.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/LevelData.hpp"

// Character and level data made in code, with live values already set (as after loading them).
namespace datafixtures {

// Filled by position in the tests, so the order of the fields is part of its use. The last three
// may be left out and are then 0.
struct UpgradeValues {
  UpgradeType type;
  int32_t current;
  int32_t max;
  int32_t total;
  int32_t bought = 0;
  int32_t price = 0;
  int32_t increment = 0;
};

inline Upgrade MakeUpgrade(const UpgradeValues& v) {
  Upgrade upgrade;
  upgrade.type = v.type;
  upgrade.defaultCurrentValue = v.current;
  upgrade.maxValue = v.max;
  upgrade.totalUpgrades = v.total;
  upgrade.defaultCurrentUpgrade = v.bought;
  upgrade.defaultPrice = v.price;
  upgrade.priceIncrement = v.increment;
  // Must come after the defaults are assigned, since it takes the live value, bought count and
  // price from them.
  upgrade.ResetLiveValues();
  return upgrade;
}

inline Character MakeCharacter(std::string name, int32_t price, bool locked,
                               const std::vector<UpgradeValues>& upgrades = {}) {
  Character character;
  character.name = std::move(name);
  character.price = price;
  character.defaultLockedStatus = locked;
  std::vector<Upgrade> made;
  for (const UpgradeValues& values : upgrades)
    made.push_back(MakeUpgrade(values));
  character.upgrades = UpgradeArray(std::move(made));
  // Comes after defaultLockedStatus is set, so that isLocked() starts out as the `locked`
  // argument.
  character.ResetLiveValues();
  return character;
}

inline std::shared_ptr<CharacterData> MakeCharacterData(std::vector<Character> characters) {
  auto data = std::make_shared<CharacterData>();
  data->characters = std::move(characters);
  return data;
}

inline std::shared_ptr<LevelData> MakeLevelData(const std::vector<std::string>& names) {
  auto data = std::make_shared<LevelData>();
  for (const std::string& name : names) {
    Level level;
    level.levelName = name;
    // "Desert" gets the scene "SceneDesert", so a test can tell a level's name from its scene.
    level.sceneName = "Scene" + name;
    data->levels.push_back(level);
  }
  return data;
}

}  // namespace datafixtures
