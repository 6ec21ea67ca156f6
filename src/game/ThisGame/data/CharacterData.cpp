/*
 * Looks up characters and their upgrade values by index. The showing and selected getters pass one
 * of the two cursors to CharacterAt, or through Showing, Selected and SetShowing to GetValue and
 * SetValue, which find the upgrade by type and then pick the value by kind. A lookup with a bad
 * index logs an error and gives null, 0, false or an empty result. The one preference this class
 * writes itself is the flag in InitializeData.
 */
#include "game/ThisGame/data/CharacterData.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <utility>

#include "engine/core/Log.hpp"
#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

namespace {

constexpr std::string_view kIndexNotFound = "Character index not found";

}  // namespace

// Only the character array is listed as a field; the two cursors are not. ResetData and
// InitializeData are registered as operations under their names.
void CharacterData::Describe(engine::TypeBuilder<CharacterData, engine::DataAsset>& t) {
  t.Field("characters", &CharacterData::characters);
  t.Operation("ResetData", &CharacterData::ResetData);
  t.Operation("InitializeData", &CharacterData::InitializeData);
}

const Character* CharacterData::CharacterAt(int32_t index) const {
  // Valid indexes run from 0 to CharactersLength() - 1: with 3 characters, 3 is already refused,
  // and an empty array refuses every index.
  if (index < 0 || index >= CharactersLength()) {
    engine::Log::Error(kIndexNotFound);
    return nullptr;
  }
  // The pointer leads into the vector itself, so it must not be kept across a change in the number
  // of characters.
  return &characters[static_cast<size_t>(index)];
}

Character* CharacterData::CharacterAt(int32_t index) {
  // as_const picks the const overload; without it this method would call itself without end.
  // Casting the const away again is sound because this overload is only chosen on a non-const
  // object.
  return const_cast<Character*>(std::as_const(*this).CharacterAt(index));
}

Character CharacterData::CopyAt(int32_t index) const {
  const Character* character = CharacterAt(index);
  // The caller gets a record of its own, so setting the lock on it leaves the asset unchanged.
  // Changes to the asset go through CharacterAt or the setters.
  return character != nullptr ? *character : Character();
}

Character CharacterData::ShowingCharacter() const {
  return CopyAt(showingCharacterIndex_);
}

Character CharacterData::SelectedCharacter() const {
  return CopyAt(selectedCharacterIndex_);
}

int32_t CharacterData::NextCharacterIndex() const {
  // A cursor out of range leads back to the first character. For an empty array the result is
  // still 0, so NextCharacter then logs a second error and returns an empty record.
  if (CharacterAt(showingCharacterIndex_) == nullptr) return 0;
  const int32_t next = showingCharacterIndex_ + 1;
  // With 3 characters, showing 1 gives 2, while showing 2 gives 3, which wraps to 0.
  return next >= CharactersLength() ? 0 : next;
}

int32_t CharacterData::PreviousCharacterIndex() const {
  if (CharacterAt(showingCharacterIndex_) == nullptr) return 0;
  const int32_t previous = showingCharacterIndex_ - 1;
  // With 3 characters, showing 0 gives -1, which wraps to 2.
  return previous < 0 ? CharactersLength() - 1 : previous;
}

Character CharacterData::NextCharacter() const {
  return CopyAt(NextCharacterIndex());
}

Character CharacterData::PreviousCharacter() const {
  return CopyAt(PreviousCharacterIndex());
}

bool CharacterData::isShowingCharacterLocked() const {
  const Character* character = CharacterAt(showingCharacterIndex_);
  // False means either unlocked or no such character; the logged error is the only sign of the
  // second.
  return character != nullptr && character->isLocked();
}

void CharacterData::SetIsShowingCharacterLocked(bool locked) {
  if (Character* character = CharacterAt(showingCharacterIndex_)) character->SetIsLocked(locked);
}

std::string CharacterData::ShowingCharacterName() const {
  const Character* character = CharacterAt(showingCharacterIndex_);
  return character != nullptr ? character->name : std::string();
}

int32_t CharacterData::ShowingCharacterPrice() const {
  const Character* character = CharacterAt(showingCharacterIndex_);
  return character != nullptr ? character->price : 0;
}

int32_t CharacterData::ShowingCharacterHealth() const {
  return Showing(CURRENT_VALUE, UpgradeType::Health);
}
// Each of these setters writes one kind of value. Nothing in this class derives the value or the
// price from the step, so a caller that wants all three changed makes three calls.
void CharacterData::SetShowingCharacterHealth(int32_t value) {
  SetShowing(value, CURRENT_VALUE, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharaterSpeed() const {
  return Showing(CURRENT_VALUE, UpgradeType::Speed);
}
void CharacterData::SetShowingCharaterSpeed(int32_t value) {
  SetShowing(value, CURRENT_VALUE, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterAttack() const {
  return Showing(CURRENT_VALUE, UpgradeType::Attack);
}
void CharacterData::SetShowingCharacterAttack(int32_t value) {
  SetShowing(value, CURRENT_VALUE, UpgradeType::Attack);
}

// Maximum, total and price increment have getters only: SetValue has no branch for these kinds and
// would log an error.
int32_t CharacterData::ShowingCharacterMaxHealth() const {
  return Showing(MAX_VALUE, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharaterMaxSpeed() const {
  return Showing(MAX_VALUE, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterMaxAttack() const {
  return Showing(MAX_VALUE, UpgradeType::Attack);
}

int32_t CharacterData::ShowingCharacterTotalHealthUpgrades() const {
  return Showing(TOTAL_UPGRADES, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharaterTotalSpeedUpgrades() const {
  return Showing(TOTAL_UPGRADES, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterTotalAttackUpgrades() const {
  return Showing(TOTAL_UPGRADES, UpgradeType::Attack);
}

int32_t CharacterData::ShowingCharacterCurrentHealthUpgrade() const {
  return Showing(CURRENT_UPGRADE, UpgradeType::Health);
}
void CharacterData::SetShowingCharacterCurrentHealthUpgrade(int32_t value) {
  SetShowing(value, CURRENT_UPGRADE, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharacterCurrentSpeedUpgrade() const {
  return Showing(CURRENT_UPGRADE, UpgradeType::Speed);
}
void CharacterData::SetShowingCharacterCurrentSpeedUpgrade(int32_t value) {
  SetShowing(value, CURRENT_UPGRADE, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterCurrentAttackUpgrade() const {
  return Showing(CURRENT_UPGRADE, UpgradeType::Attack);
}
void CharacterData::SetShowingCharacterCurrentAttackUpgrade(int32_t value) {
  SetShowing(value, CURRENT_UPGRADE, UpgradeType::Attack);
}

int32_t CharacterData::ShowingCharacterHealthUpgradePrice() const {
  return Showing(PRICE, UpgradeType::Health);
}
void CharacterData::SetShowingCharacterHealthUpgradePrice(int32_t value) {
  SetShowing(value, PRICE, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharacterSpeedUpgradePrice() const {
  return Showing(PRICE, UpgradeType::Speed);
}
void CharacterData::SetShowingCharacterSpeedUpgradePrice(int32_t value) {
  SetShowing(value, PRICE, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterAttackUpgradePrice() const {
  return Showing(PRICE, UpgradeType::Attack);
}
void CharacterData::SetShowingCharacterAttackUpgradePrice(int32_t value) {
  SetShowing(value, PRICE, UpgradeType::Attack);
}

int32_t CharacterData::ShowingCharacterHealthUpgradePriceIncrement() const {
  return Showing(PRICE_INCREMENT, UpgradeType::Health);
}
int32_t CharacterData::ShowingCharaterSpeedUpgradePriceIncrement() const {
  return Showing(PRICE_INCREMENT, UpgradeType::Speed);
}
int32_t CharacterData::ShowingCharacterAttackUpgradePriceIncrement() const {
  return Showing(PRICE_INCREMENT, UpgradeType::Attack);
}

// These follow the selected cursor, not the showing one: with showing at 2 and selected at 0 they
// read character 0.
int32_t CharacterData::SelectedCharacterHealth() const {
  return Selected(CURRENT_VALUE, UpgradeType::Health);
}
int32_t CharacterData::SelectedCharaterSpeed() const {
  return Selected(CURRENT_VALUE, UpgradeType::Speed);
}
int32_t CharacterData::SelectedCharacterAttack() const {
  return Selected(CURRENT_VALUE, UpgradeType::Attack);
}

int32_t CharacterData::GetValue(int32_t characterIndex, std::string_view valueType,
                                UpgradeType upgradeType) const {
  const Character* character = CharacterAt(characterIndex);
  // CharacterAt has already logged the bad index, so leaving here avoids a second error line.
  if (character == nullptr) return 0;
  for (const Upgrade& upgrade : character->upgrades) {
    // The first entry of the wanted type answers; a second entry of the same type is not reached
    // for the six known kinds.
    if (upgrade.type != upgradeType) continue;
    if (valueType == CURRENT_VALUE) return upgrade.currentValue();
    if (valueType == MAX_VALUE) return upgrade.maxValue;
    if (valueType == TOTAL_UPGRADES) return upgrade.totalUpgrades;
    if (valueType == CURRENT_UPGRADE) return upgrade.currentUpgrade();
    if (valueType == PRICE) return upgrade.price();
    if (valueType == PRICE_INCREMENT) return upgrade.priceIncrement;
  }
  // Reached with a valid index when no entry has the type, or when the kind is none of the six
  // above.
  engine::Log::Error(kIndexNotFound);
  return 0;
}

void CharacterData::SetValue(int32_t value, int32_t characterIndex, std::string_view valueType,
                             UpgradeType upgradeType) {
  // The bounds are tested here and not through CharacterAt, so a bad index gives just the one
  // detailed error line below.
  if (characterIndex >= 0 && characterIndex < CharactersLength()) {
    for (Upgrade& upgrade : characters[static_cast<size_t>(characterIndex)].upgrades) {
      if (upgrade.type != upgradeType) continue;
      // Returning the setter's call ends the method, so the error line below runs only when no
      // branch has taken the value.
      if (valueType == CURRENT_VALUE) return upgrade.SetCurrentValue(value);
      if (valueType == CURRENT_UPGRADE) return upgrade.SetCurrentUpgrade(value);
      if (valueType == PRICE) return upgrade.SetPrice(value);
    }
  }
  engine::Log::Error("Something went wrong while setting upgrade value: value = " + std::to_string(value) +
                     ", characterIndex = " + std::to_string(characterIndex) + ", valueType = " +
                     std::string(valueType) + ", upgradeType = " + UpgradeTypeName(upgradeType));
}

void CharacterData::ResetData() {
  for (Character& character : characters)
    character.ResetLiveValues();
}

void CharacterData::InitializeData() {
  engine::Preferences& store = PreferenceStore();
  // Only the presence of the key counts; its value is not read. While it exists, the live values
  // are left as they are.
  if (store.HasKey(Constants::K_INITIALIZED_CHARACTER_DATA)) return;
  ResetData();
  // Set last, once the defaults are in place.
  store.SetInt(Constants::K_INITIALIZED_CHARACTER_DATA, 1);
}
