#pragma once

#include <memory>

class CharacterData;

// Stores the character chosen for play by its name under Constants::K_SELECTED_CHARACTER, so that
// the player's choice holds at the next start. A stored name that names no character, or one that
// is locked, falls back to the first character with a warning; nothing stored means the first too.
class SelectedCharacterPersistance {
 public:
  explicit SelectedCharacterPersistance(std::shared_ptr<CharacterData> charData);

  void SaveData();
  // Run after the lock flags are loaded: only an unlocked character can be the one played.
  void LoadData();

 private:
  std::shared_ptr<CharacterData> _charData;
};
