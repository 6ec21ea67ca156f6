#pragma once

#include <memory>
#include <string_view>

class LevelData;

// Keeps a snapshot of every level's lock under level name + "000", beside the live lock key the level
// itself writes. Loading writes the snapshot back into the live keys.
class LevelDataPersistance {
 public:
  static constexpr std::string_view KEY = "000";

  explicit LevelDataPersistance(std::shared_ptr<LevelData> levelData);

  // 0 for a locked level, 1 for an unlocked one.
  void SaveData();
  // A level whose snapshot is 0 or absent becomes locked, any other value unlocked.
  void LoadData();

 private:
  std::shared_ptr<LevelData> _levelData;
};
