/*
 * Guards the reset of the character data with a stored mark, so that it runs once.
 */
#include "game/ThisGame/data/DefaultCharacterSettings.hpp"

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

DefaultCharacterSettings::DefaultCharacterSettings(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {}

bool DefaultCharacterSettings::AlreadySet() {
  engine::Preferences& store = PreferenceStore();
  // Must be read before the write below, which makes the key present. The first call gives false
  // and later ones true, whether or not the defaults were applied in between.
  const bool set = store.HasKey(Constants::K_INITIALIZED_CHARACTER_DATA);
  store.SetInt(Constants::K_INITIALIZED_CHARACTER_DATA, 1);
  return set;
}

void DefaultCharacterSettings::SetInitialSettings() {
  if (!AlreadySet()) SetDefaultSettings();
}

void DefaultCharacterSettings::SetDefaultSettings() {
  _charData->ResetData();
}
