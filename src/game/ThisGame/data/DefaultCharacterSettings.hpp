#pragma once

#include <memory>

class CharacterData;

// Applies the authored character defaults once per installation, marked by the preference key
// "DCS111" that CharacterData::InitializeData shares.
class DefaultCharacterSettings {
 public:
  explicit DefaultCharacterSettings(std::shared_ptr<CharacterData> charData);

  // Whether the defaults were applied before. Reading it marks them as applied.
  bool AlreadySet();
  // The defaults, unless they were applied before.
  void SetInitialSettings();
  // The defaults, as CharacterData::ResetData applies them. Stores nothing.
  void SetDefaultSettings();

 private:
  std::shared_ptr<CharacterData> _charData;
};
