#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/StaticEvent.hpp"

class LevelData;

// Unlocks the level after the selected one (the selected one itself when it is the last), or, once a
// stage is won, the level it played and the one after. The lock is stored at once; the persistence
// manager records its snapshot on OnLevelUnlock.
class LevelUnlocker {
 public:
  static inline engine::StaticEvent<LevelUnlocker> OnLevelUnlock;

  explicit LevelUnlocker(std::shared_ptr<LevelData> levelData);

  void UnlockNextLevel();
  // The level that plays `sceneName` was won: unlocks it (a level started by the story button or as
  // the first one may still be locked) and the level after it, whatever the level-selection cursor
  // says, and publishes OnLevelUnlock once. A scene no level plays unlocks nothing and returns false.
  bool UnlockAfterWin(std::string_view sceneName);

 private:
  void UnlockLevel(int32_t levelIndex);

  std::shared_ptr<LevelData> _levelData;
};
