#include "game/ThisGame/data/LevelUnlocker.hpp"

#include "game/ThisGame/data/LevelData.hpp"

LevelUnlocker::LevelUnlocker(std::shared_ptr<LevelData> levelData) : _levelData(std::move(levelData)) {}

void LevelUnlocker::UnlockNextLevel() {
  UnlockLevel(_levelData->NextLevelIndex());
}

void LevelUnlocker::UnlockLevel(int32_t levelIndex) {
  Level* level = _levelData->LevelAt(levelIndex);
  if (level == nullptr) return;
  level->SetIsLocked(false);
  OnLevelUnlock.Publish();
}
