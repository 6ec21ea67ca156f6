#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/StaticEvent.hpp"

class LevelData;

// Unlocks the level after the selected one (the selected one itself when it is the last). The lock
// is stored at once; the persistence manager records its snapshot on OnLevelUnlock.
class LevelUnlocker {
 public:
  static inline engine::StaticEvent<LevelUnlocker> OnLevelUnlock;

  explicit LevelUnlocker(std::shared_ptr<LevelData> levelData);

  void UnlockNextLevel();

 private:
  void UnlockLevel(int32_t levelIndex);

  std::shared_ptr<LevelData> _levelData;
};
