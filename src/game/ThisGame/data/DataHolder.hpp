#pragma once

#include <memory>

class CharacterData;
class EconomyData;
class LevelData;

// The one place that loads the game's data assets, each from its path in Constants. The resources
// hand every caller the same instance, so every screen and the persistence manager share one of
// each. A missing asset gives the loader's error line and null.
class DataHolder {
 public:
  DataHolder() = delete;

  static std::shared_ptr<CharacterData> GetCharacterData();
  static std::shared_ptr<EconomyData> GetEconomyData();
  static std::shared_ptr<LevelData> GetLevelData();
};
