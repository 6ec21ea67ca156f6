/*
 * Copies three integers per upgrade between the character data and the preference store. SaveData
 * and LoadData build their keys through the same UpgradeKey, so one finds what the other wrote.
 * Keys rest on names, not positions: reordering characters is harmless, but renaming one cuts it
 * off from its stored values.
 */
#include "game/ThisGame/data/CharacterUpgradesDataPersistance.hpp"

#include <string>

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

namespace {

// The joined text must be unique per upgrade, so a character can hold only one upgrade of each
// type; two would share their stored values.
std::string UpgradeKey(const Upgrade& upgrade, const Character& character, std::string_view suffix) {
  return UpgradeTypeName(upgrade.type) + character.name + std::string(suffix);
}

}  // namespace

CharacterUpgradesDataPersistance::CharacterUpgradesDataPersistance(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {}

void CharacterUpgradesDataPersistance::SaveData() {
  engine::Preferences& store = PreferenceStore();
  for (const Character& character : _charData->Characters()) {
    for (const Upgrade& upgrade : character.upgrades) {
      store.SetInt(UpgradeKey(upgrade, character, CURRENT_VALUE_KEY), upgrade.currentValue());
      store.SetInt(UpgradeKey(upgrade, character, UPGRADE_VALUE_KEY), upgrade.currentUpgrade());
      store.SetInt(UpgradeKey(upgrade, character, PRICE_VALUE_KEY), upgrade.price());
    }
  }
}

void CharacterUpgradesDataPersistance::LoadData() {
  const engine::Preferences& store = PreferenceStore();
  for (const Character& character : _charData->Characters()) {
    for (Upgrade& upgrade : character.upgrades) {
      // The 0 for a missing key replaces whatever the upgrade held, so a snapshot should be saved
      // before the first load.
      upgrade.SetCurrentValue(store.GetInt(UpgradeKey(upgrade, character, CURRENT_VALUE_KEY), 0));
      upgrade.SetCurrentUpgrade(store.GetInt(UpgradeKey(upgrade, character, UPGRADE_VALUE_KEY), 0));
      upgrade.SetPrice(store.GetInt(UpgradeKey(upgrade, character, PRICE_VALUE_KEY), 0));
    }
  }
}
