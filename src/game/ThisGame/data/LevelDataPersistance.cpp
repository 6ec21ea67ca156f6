/*
 * Copies each level's lock between the level itself and a second preference key ending in KEY, one
 * direction per method.
 */
#include "game/ThisGame/data/LevelDataPersistance.hpp"

#include <string>

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

LevelDataPersistance::LevelDataPersistance(std::shared_ptr<LevelData> levelData)
    : _levelData(std::move(levelData)) {}

void LevelDataPersistance::SaveData() {
  engine::Preferences& store = PreferenceStore();
  for (const Level& level : _levelData->levels)
    store.SetInt(level.levelName + std::string(KEY), level.isLocked() ? 0 : 1);
}

// With no earlier save there are no snapshot keys, so the default 0 locks every level, even one
// that was unlocked until now.
void LevelDataPersistance::LoadData() {
  engine::Preferences& store = PreferenceStore();
  for (Level& level : _levelData->levels)
    level.SetIsLocked(store.GetInt(level.levelName + std::string(KEY), 0) == 0);
}
