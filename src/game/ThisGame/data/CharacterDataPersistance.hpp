#pragma once

#include <memory>
#include <string_view>

class CharacterData;

// Stores every character's lock under its name + "000": 0 locked, 1 unlocked.
class CharacterDataPersistance {
 public:
  static constexpr std::string_view KEY = "000";

  explicit CharacterDataPersistance(std::shared_ptr<CharacterData> charData);

  void SaveData();
  // A character whose key is 0 or absent becomes locked, any other value unlocked.
  void LoadData();

 private:
  std::shared_ptr<CharacterData> _charData;
};
