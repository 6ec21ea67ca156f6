/*
 * Goes straight to the preferences of the current world; the asset keeps no copy and checks no
 * range, so the caller must pass a valid stage.
 */
#include "game/ThisGame/level/GameData.hpp"

#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"

void GameData::Describe(engine::TypeBuilder<GameData, engine::DataAsset>&) {}

int GameData::CurrentStage() const {
  return engine::World::Current().Get<engine::Preferences>().GetInt(KEY_CURRENT_STAGE, 1);
}

void GameData::SetCurrentStage(int stage) {
  engine::World::Current().Get<engine::Preferences>().SetInt(KEY_CURRENT_STAGE, stage);
}
