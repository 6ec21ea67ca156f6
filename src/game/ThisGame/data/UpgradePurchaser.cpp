/*
 * Charges for one upgrade step and reports the outcome as an event. Each public method pairs the
 * shown character's index with the handler of its attribute, a private method adds the upgrade
 * type, and all three paths meet in PurchaseUpgrade. That checks the lock and the steps left, then
 * leaves the money to Purchase, whose callback publishes the event before the call returns.
 */
#include "game/ThisGame/data/UpgradePurchaser.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/ThisGame/data/CharacterData.hpp"

UpgradePurchaser::UpgradePurchaser(std::shared_ptr<EconomyData> economyData,
                                   std::shared_ptr<CharacterData> characterData)
    : Purchaser(std::move(economyData), std::move(characterData)) {}

void UpgradePurchaser::PurchaseShowingCharacterHealth() {
  engine::Log::Debug("PurchaseShowingCharacterHealth");
  // The lambda can hold this because Purchase runs the callback before it returns.
  PurchaseHealth(ShowingCharacterIndex(), [this](bool success) { HealthPurchaseHandler(success); });
}

void UpgradePurchaser::PurchaseShowingCharacterSpeed() {
  PurchaseSpeed(ShowingCharacterIndex(), [this](bool success) { SpeedPurchaseHandler(success); });
}

void UpgradePurchaser::PurchaseShowingCharacterAttack() {
  PurchaseAttack(ShowingCharacterIndex(), [this](bool success) { AttackPurchaseHandler(success); });
}

void UpgradePurchaser::PurchaseHealth(int32_t characterIndex, const PurchaseCallback& callback) {
  PurchaseUpgrade(characterIndex, UpgradeType::Health, callback);
}

void UpgradePurchaser::PurchaseSpeed(int32_t characterIndex, const PurchaseCallback& callback) {
  PurchaseUpgrade(characterIndex, UpgradeType::Speed, callback);
}

void UpgradePurchaser::PurchaseAttack(int32_t characterIndex, const PurchaseCallback& callback) {
  PurchaseUpgrade(characterIndex, UpgradeType::Attack, callback);
}

void UpgradePurchaser::PurchaseUpgrade(int32_t characterIndex, UpgradeType upgradeType,
                                       const PurchaseCallback& callback) {
  const Character* character = _charData->CharacterAt(characterIndex);
  // Returning here runs no callback, so neither the success nor the failure event is published.
  if (character == nullptr) return;
  // Steps belong to a character the player owns: the screen hides the buttons of a locked one, but
  // a key or an automated press may come from elsewhere.
  if (character->isLocked()) {
    engine::Log::Info("Character locked: " + character->name);
    return;
  }
  bool found = false;
  for (size_t i = 0; i < character->upgrades.size(); ++i) {
    engine::Log::Debug("Character: " + std::to_string(i));
    // Refers to the shared array, so a listener that applies the step during Purchase changes this
    // same record. The price is passed by value and is not affected.
    const Upgrade& upgrade = character->upgrades[i];
    // Only the first upgrade of a type counts, as in every lookup: a second one is never charged.
    if (upgrade.type != upgradeType || found) continue;
    found = true;
    engine::Log::Debug("Upgrade " + UpgradeTypeName(upgradeType));
    // With totalUpgrades 5, a count of 4 still buys the fifth step and a count of 5 is refused.
    if (upgrade.currentUpgrade() < upgrade.totalUpgrades) {
      engine::Log::Debug("Purchase");
      // A failure event comes only from here, and so means too little money.
      Purchase(upgrade.price(), callback);
    } else {
      engine::Log::Info("Upgrade not available" + UpgradeTypeName(upgradeType));
    }
  }
}

void UpgradePurchaser::HealthPurchaseHandler(bool success) {
  if (success) {
    OnHealthUpgradePurchaseSuccess.Publish();
  } else {
    OnHealthUpgradePurchaseFailed.Publish();
  }
}

void UpgradePurchaser::SpeedPurchaseHandler(bool success) {
  if (success) {
    OnSpeedUpgradePurchaseSuccess.Publish();
  } else {
    OnSpeedUpgradePurchaseFailed.Publish();
  }
}

void UpgradePurchaser::AttackPurchaseHandler(bool success) {
  if (success) {
    OnAttackUpgradePurchaseSuccess.Publish();
  } else {
    OnAttackUpgradePurchaseFailed.Publish();
  }
}
