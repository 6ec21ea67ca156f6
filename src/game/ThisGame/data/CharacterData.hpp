#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.hpp"
#include "game/ThisGame/data/Character.hpp"

// Every playable character with its price, lock and three upgradable attributes, and the two
// cursors of the shop: the character shown (ShowingCharacterIndex) and the one chosen for play
// (SelectedCharacterIndex). Loaded once from "Data/CharacterData" and shared by every reader.
//
// Authored content never changes at run time. The live content (locks, upgrade values, cursors)
// starts at false / 0 on every load; the persistence manager fills it from the preference store, or
// the defaults are applied. Of the cursors only the choice for play is stored (by the persistence
// manager, by the character's name); the shop opens on the first character at every start.
//
// An index that names no character (a damaged asset, an empty array, a cursor set out of range) gives
// the error line "Character index not found" and 0, an empty record or no change.
class CharacterData : public engine::DataAsset {
 public:
  std::vector<Character> characters;

  // --- The array and the cursors. The cursors are plain stores: no event, no bounds check.
  std::vector<Character>& Characters() { return characters; }
  const std::vector<Character>& Characters() const { return characters; }
  int32_t CharactersLength() const { return static_cast<int32_t>(characters.size()); }
  int32_t SelectedCharacterIndex() const { return selectedCharacterIndex_; }
  void SetSelectedCharacterIndex(int32_t index) { selectedCharacterIndex_ = index; }
  int32_t ShowingCharacterIndex() const { return showingCharacterIndex_; }
  void SetShowingCharacterIndex(int32_t index) { showingCharacterIndex_ = index; }

  // --- Copies of records (their upgrade arrays are still the asset's own). None moves a cursor.
  Character ShowingCharacter() const;
  Character SelectedCharacter() const;
  // The index after / before the showing one, wrapping round at either end.
  int32_t NextCharacterIndex() const;
  int32_t PreviousCharacterIndex() const;
  Character NextCharacter() const;
  Character PreviousCharacter() const;

  // Writing changes the record in the array itself.
  bool isShowingCharacterLocked() const;
  void SetIsShowingCharacterLocked(bool locked);
  std::string ShowingCharacterName() const;
  int32_t ShowingCharacterPrice() const;

  // --- The attributes of the showing character (the writable ones write it) and of the selected one.
  int32_t ShowingCharacterHealth() const;
  void SetShowingCharacterHealth(int32_t value);
  int32_t ShowingCharaterSpeed() const;
  void SetShowingCharaterSpeed(int32_t value);
  int32_t ShowingCharacterAttack() const;
  void SetShowingCharacterAttack(int32_t value);
  int32_t ShowingCharacterMaxHealth() const;
  int32_t ShowingCharaterMaxSpeed() const;
  int32_t ShowingCharacterMaxAttack() const;
  int32_t ShowingCharacterTotalHealthUpgrades() const;
  int32_t ShowingCharaterTotalSpeedUpgrades() const;
  int32_t ShowingCharacterTotalAttackUpgrades() const;
  int32_t ShowingCharacterCurrentHealthUpgrade() const;
  void SetShowingCharacterCurrentHealthUpgrade(int32_t value);
  int32_t ShowingCharacterCurrentSpeedUpgrade() const;
  void SetShowingCharacterCurrentSpeedUpgrade(int32_t value);
  int32_t ShowingCharacterCurrentAttackUpgrade() const;
  void SetShowingCharacterCurrentAttackUpgrade(int32_t value);
  int32_t ShowingCharacterHealthUpgradePrice() const;
  void SetShowingCharacterHealthUpgradePrice(int32_t value);
  int32_t ShowingCharacterSpeedUpgradePrice() const;
  void SetShowingCharacterSpeedUpgradePrice(int32_t value);
  int32_t ShowingCharacterAttackUpgradePrice() const;
  void SetShowingCharacterAttackUpgradePrice(int32_t value);
  int32_t ShowingCharacterHealthUpgradePriceIncrement() const;
  int32_t ShowingCharaterSpeedUpgradePriceIncrement() const;
  int32_t ShowingCharacterAttackUpgradePriceIncrement() const;
  int32_t SelectedCharacterHealth() const;
  int32_t SelectedCharaterSpeed() const;
  int32_t SelectedCharacterAttack() const;

  // Applies the authored defaults to every live field of every character; the cursors stay. Stores
  // nothing.
  void ResetData();
  // Applies the defaults once per installation: only while the preference key "DCS111" is absent,
  // which it then stores.
  void InitializeData();

  // The character at `index`, or null after the error line when there is none.
  const Character* CharacterAt(int32_t index) const;
  Character* CharacterAt(int32_t index);

  static void Describe(engine::TypeBuilder<CharacterData, engine::DataAsset>& t);

 private:
  // The kinds of value GetValue reads; SetValue writes only the first, fourth and fifth.
  static constexpr std::string_view CURRENT_VALUE = "CURRENT_VALUE";
  static constexpr std::string_view MAX_VALUE = "MAX_VALUE";
  static constexpr std::string_view TOTAL_UPGRADES = "TOTAL_UPGRADES";
  static constexpr std::string_view CURRENT_UPGRADE = "CURRENT_UPGRADE";
  static constexpr std::string_view PRICE = "PRICE";
  static constexpr std::string_view PRICE_INCREMENT = "PRICE_INCREMENT";

  int32_t GetValue(int32_t characterIndex, std::string_view valueType, UpgradeType upgradeType) const;
  void SetValue(int32_t value, int32_t characterIndex, std::string_view valueType, UpgradeType upgradeType);
  Character CopyAt(int32_t index) const;
  // The showing / selected character's value of one kind.
  int32_t Showing(std::string_view valueType, UpgradeType upgradeType) const {
    return GetValue(showingCharacterIndex_, valueType, upgradeType);
  }
  void SetShowing(int32_t value, std::string_view valueType, UpgradeType upgradeType) {
    SetValue(value, showingCharacterIndex_, valueType, upgradeType);
  }
  int32_t Selected(std::string_view valueType, UpgradeType upgradeType) const {
    return GetValue(selectedCharacterIndex_, valueType, upgradeType);
  }

  int32_t selectedCharacterIndex_ = 0;
  int32_t showingCharacterIndex_ = 0;
};
