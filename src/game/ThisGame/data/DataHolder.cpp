/*
 * Ties each data asset type to its path and asks the engine's resources for it on every call;
 * nothing is cached here, so sharing one instance rests on the resource loader.
 */
#include "game/ThisGame/data/DataHolder.hpp"

#include "engine/content/Resources.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"

std::shared_ptr<CharacterData> DataHolder::GetCharacterData() {
  return engine::Resources::Load<CharacterData>(Constants::PATH_CHARACTER_DATA);
}

std::shared_ptr<EconomyData> DataHolder::GetEconomyData() {
  return engine::Resources::Load<EconomyData>(Constants::PATH_ECONOMY_DATA);
}

std::shared_ptr<LevelData> DataHolder::GetLevelData() {
  return engine::Resources::Load<LevelData>(Constants::PATH_LEVEL_DATA);
}
