/*
 * Translates between the two forms of the player's choice: an index in the shared character data
 * while running, a name in the preference store between runs. LoadData searches the list for the
 * stored name, so the choice survives a change in the order of the characters.
 */
#include "game/ThisGame/data/SelectedCharacterPersistance.hpp"

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

SelectedCharacterPersistance::SelectedCharacterPersistance(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {}

void SelectedCharacterPersistance::SaveData() {
  // An index that names no character leaves the name stored before untouched.
  const Character* selected = _charData->CharacterAt(_charData->SelectedCharacterIndex());
  if (selected != nullptr) PreferenceStore().SetString(Constants::K_SELECTED_CHARACTER, selected->name);
}

void SelectedCharacterPersistance::LoadData() {
  // Set first, so that every early return and both warnings below leave the first character
  // chosen.
  _charData->SetSelectedCharacterIndex(0);
  engine::Preferences& store = PreferenceStore();
  // The empty-list check also keeps front() in the warnings from reading an empty vector.
  if (!store.HasKey(Constants::K_SELECTED_CHARACTER) || _charData->CharactersLength() == 0) return;
  const std::string name = store.GetString(Constants::K_SELECTED_CHARACTER);
  const std::vector<Character>& characters = _charData->Characters();
  for (size_t i = 0; i < characters.size(); ++i) {
    if (characters[i].name != name) continue;
    if (characters[i].isLocked()) {
      engine::Log::Warning("The character chosen for play, " + engine::Quoted(name) + ", is locked; " +
                           characters.front().name + " plays instead");
    } else {
      _charData->SetSelectedCharacterIndex(static_cast<int32_t>(i));
    }
    // The first match ends the search even when it is locked.
    return;
  }
  engine::Log::Warning("The character chosen for play, " + engine::Quoted(name) + ", is not in the game; " +
                       characters.front().name + " plays instead");
}
