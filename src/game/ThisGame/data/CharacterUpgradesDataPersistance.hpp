#pragma once

#include <memory>
#include <string_view>

class CharacterData;

// Stores the live values of every upgrade of every character under upgrade type name + character
// name + a suffix: "000" the current value, "111" the steps bought, "222" the price of the next step
// (HealthRex000, HealthRex111, HealthRex222, ...). Authored values are never stored.
class CharacterUpgradesDataPersistance {
 public:
  static constexpr std::string_view CURRENT_VALUE_KEY = "000";
  static constexpr std::string_view UPGRADE_VALUE_KEY = "111";
  static constexpr std::string_view PRICE_VALUE_KEY = "222";

  explicit CharacterUpgradesDataPersistance(std::shared_ptr<CharacterData> charData);

  void SaveData();
  // Missing keys load as 0.
  void LoadData();

 private:
  std::shared_ptr<CharacterData> _charData;
};
