/*
 * Raises one attribute of the showing character by one step for each purchase event it hears.
 * Health, speed and attack share one algorithm: each has a table of CharacterData accessors, and
 * CanUpgrade and ApplyStep work through whichever table they are given. The handlers read and
 * write the shared character asset directly, then OnUpgrade announces the change.
 */
#include "game/ThisGame/data/CharacterUpgrades.hpp"

#include "engine/core/Log.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"

// The entries are matched to the fields of Attribute by position. Several share a signature, so
// swapping two getters or two setters still compiles and would silently mix up values, counts and
// prices.
const CharacterUpgrades::Attribute CharacterUpgrades::kHealth{
    &CharacterData::ShowingCharacterHealth,
    &CharacterData::SetShowingCharacterHealth,
    &CharacterData::ShowingCharacterMaxHealth,
    &CharacterData::ShowingCharacterTotalHealthUpgrades,
    &CharacterData::ShowingCharacterCurrentHealthUpgrade,
    &CharacterData::SetShowingCharacterCurrentHealthUpgrade,
    &CharacterData::ShowingCharacterHealthUpgradePrice,
    &CharacterData::SetShowingCharacterHealthUpgradePrice,
    &CharacterData::ShowingCharacterHealthUpgradePriceIncrement,
    "Health upgrades are full.",
};

const CharacterUpgrades::Attribute CharacterUpgrades::kSpeed{
    &CharacterData::ShowingCharaterSpeed,
    &CharacterData::SetShowingCharaterSpeed,
    &CharacterData::ShowingCharaterMaxSpeed,
    &CharacterData::ShowingCharaterTotalSpeedUpgrades,
    &CharacterData::ShowingCharacterCurrentSpeedUpgrade,
    &CharacterData::SetShowingCharacterCurrentSpeedUpgrade,
    &CharacterData::ShowingCharacterSpeedUpgradePrice,
    &CharacterData::SetShowingCharacterSpeedUpgradePrice,
    &CharacterData::ShowingCharaterSpeedUpgradePriceIncrement,
    "Speed upgrades are full.",
};

const CharacterUpgrades::Attribute CharacterUpgrades::kAttack{
    &CharacterData::ShowingCharacterAttack,
    &CharacterData::SetShowingCharacterAttack,
    &CharacterData::ShowingCharacterMaxAttack,
    &CharacterData::ShowingCharacterTotalAttackUpgrades,
    &CharacterData::ShowingCharacterCurrentAttackUpgrade,
    &CharacterData::SetShowingCharacterCurrentAttackUpgrade,
    &CharacterData::ShowingCharacterAttackUpgradePrice,
    &CharacterData::SetShowingCharacterAttackUpgradePrice,
    &CharacterData::ShowingCharacterAttackUpgradePriceIncrement,
    "Attack upgrades are full.",
};

CharacterUpgrades::CharacterUpgrades(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {
  // The events are static and can outlive this object, so each Add here needs its matching Remove
  // in OnDisable.
  UpgradePurchaser::OnAttackUpgradePurchaseSuccess.Add(this,
                                                       &CharacterUpgrades::UpgradeShowingCharacterAttack);
  UpgradePurchaser::OnSpeedUpgradePurchaseSuccess.Add(this, &CharacterUpgrades::UpgradeShowingCharacterSpeed);
  UpgradePurchaser::OnHealthUpgradePurchaseSuccess.Add(this,
                                                       &CharacterUpgrades::UpgradeShowingCharacterHealth);
  listening_ = true;
}

CharacterUpgrades::~CharacterUpgrades() {
  OnDisable();
}

// The flag makes a second call do nothing, so the owner may call this early and the destructor can
// still call it again.
void CharacterUpgrades::OnDisable() {
  if (!listening_) return;
  UpgradePurchaser::OnAttackUpgradePurchaseSuccess.Remove(this,
                                                          &CharacterUpgrades::UpgradeShowingCharacterAttack);
  UpgradePurchaser::OnSpeedUpgradePurchaseSuccess.Remove(this,
                                                         &CharacterUpgrades::UpgradeShowingCharacterSpeed);
  UpgradePurchaser::OnHealthUpgradePurchaseSuccess.Remove(this,
                                                          &CharacterUpgrades::UpgradeShowingCharacterHealth);
  listening_ = false;
}

bool CharacterUpgrades::CanUpgradeShowingCharacterHealth() const {
  return CanUpgrade(kHealth);
}

bool CharacterUpgrades::CanUpgradeShowingCharacterSpeed() const {
  return CanUpgrade(kSpeed);
}

bool CharacterUpgrades::CanUpgradeShowingCharacterAttack() const {
  return CanUpgrade(kAttack);
}

// Takes no money itself: payment belongs to the purchaser, and a direct call applies a step
// without charge.
void CharacterUpgrades::UpgradeShowingCharacterHealth() {
  engine::Log::Debug("UpgradeHealth");
  ApplyStep(kHealth);
}

void CharacterUpgrades::UpgradeShowingCharacterSpeed() {
  ApplyStep(kSpeed);
}

void CharacterUpgrades::UpgradeShowingCharacterAttack() {
  ApplyStep(kAttack);
}

// The comparison is strict: 2 of 3 steps bought allows one more, 3 of 3 does not, and an attribute
// with 0 steps can never be upgraded.
bool CharacterUpgrades::CanUpgrade(const Attribute& attribute) const {
  const CharacterData& data = *_charData;
  return (data.*attribute.currentUpgrade)() < (data.*attribute.totalUpgrades)();
}

// The step is recomputed from what remains. With value 10, maximum 20 and 3 steps, the first adds
// 10 / 3 = 3 giving 13, the second 7 / 2 = 3 giving 16, and the last 4 / 1 = 4 giving 20. The
// price grows by its fixed increment each time.
void CharacterUpgrades::ApplyStep(const Attribute& attribute) {
  if (!CanUpgrade(attribute)) {
    // All steps bought: the player asked for what is not there.
    engine::Log::Info(attribute.fullMessage);
    return;
  }
  CharacterData& data = *_charData;
  // All of these are read before the first write. Reading the bought count after it was raised
  // would shrink the divisor by one, to zero on the last step.
  const int64_t maxValue = (data.*attribute.maxValue)();
  const int64_t currentValue = (data.*attribute.value)();
  const int64_t totalUpgrades = (data.*attribute.totalUpgrades)();
  const int64_t currentUpgrade = (data.*attribute.currentUpgrade)();
  // Worked out in 64 bits: with 32-bit values none of these can overflow there. Division truncates
  // toward zero; the divisor is at least 1, as the check above guarantees.
  const int64_t step = (maxValue - currentValue) / (totalUpgrades - currentUpgrade);
  (data.*attribute.setCurrentUpgrade)(SaturatedInt32(currentUpgrade + 1));
  (data.*attribute.setValue)(SaturatedInt32(currentValue + step));
  (data.*attribute.setPrice)(
      SaturatedInt32(int64_t{(data.*attribute.price)()} + (data.*attribute.priceIncrement)()));
  // Published once count, value and price are all written, since DataPersistance saves the
  // upgrades on this event. A full attribute returns earlier and publishes nothing.
  OnUpgrade.Publish();
}
