/*
 * Copies the character locks between the shared data and the preference store, in either
 * direction. The data given to the constructor must not be null, since both methods use it
 * directly.
 */
#include "game/ThisGame/data/CharacterDataPersistance.hpp"

#include <string>

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

CharacterDataPersistance::CharacterDataPersistance(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {}

void CharacterDataPersistance::SaveData() {
  engine::Preferences& store = PreferenceStore();
  // An unlocked character named "Knight" is written as "Knight000" with the value 1.
  for (const Character& character : _charData->Characters())
    store.SetInt(character.name + std::string(KEY), character.isLocked() ? 0 : 1);
}

void CharacterDataPersistance::LoadData() {
  engine::Preferences& store = PreferenceStore();
  for (Character& character : _charData->Characters())
    character.SetIsLocked(store.GetInt(character.name + std::string(KEY), 0) == 0);
}
