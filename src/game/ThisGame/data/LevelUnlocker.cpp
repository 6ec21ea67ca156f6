/*
 * Unlocks levels, counting either from the cursor or from the scene just won. Both paths end in
 * UnlockLevel, which stores the lock before it publishes.
 */
#include "game/ThisGame/data/LevelUnlocker.hpp"

#include "game/ThisGame/data/LevelData.hpp"

LevelUnlocker::LevelUnlocker(std::shared_ptr<LevelData> levelData) : _levelData(std::move(levelData)) {}

void LevelUnlocker::UnlockNextLevel() {
  UnlockLevel(_levelData->NextLevelIndex());
}

bool LevelUnlocker::UnlockAfterWin(std::string_view sceneName) {
  const int32_t won = _levelData->IndexOfScene(sceneName);
  if (won < 0) return false;
  _levelData->LevelAt(won)->SetIsLocked(false);
  // With three levels, winning index 2 passes 2 again: no further level opens, but the event is
  // still published.
  UnlockLevel(won + 1 < _levelData->levelsLength() ? won + 1 : won);
  return true;
}

void LevelUnlocker::UnlockLevel(int32_t levelIndex) {
  Level* level = _levelData->LevelAt(levelIndex);
  if (level == nullptr) return;
  level->SetIsLocked(false);
  OnLevelUnlock.Publish();
}
