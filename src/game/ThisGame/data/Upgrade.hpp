#pragma once

#include <cstdint>

#include "engine/reflect/TypeOf.hpp"
#include "game/ThisGame/data/UpgradeType.hpp"

// One upgradable attribute of a character. The authored fields come from the character data asset;
// the live ones (current value, steps bought, price of the next step) start at 0 on every load and
// are filled by the persistence manager or by the defaults.
class Upgrade {
 public:
  UpgradeType type = UpgradeType::Health;
  int32_t defaultCurrentValue = 0;
  // The value reached by the last step.
  int32_t maxValue = 0;
  // How many steps can be bought.
  int32_t totalUpgrades = 0;
  int32_t defaultCurrentUpgrade = 0;
  int32_t defaultPrice = 0;
  // Added to the price after every step bought.
  int32_t priceIncrement = 0;

  int32_t currentValue() const { return currentValue_; }
  void SetCurrentValue(int32_t value) { currentValue_ = value; }
  int32_t currentUpgrade() const { return currentUpgrade_; }
  void SetCurrentUpgrade(int32_t value) { currentUpgrade_ = value; }
  int32_t price() const { return price_; }
  void SetPrice(int32_t value) { price_ = value; }

  // The defaults of a fresh game.
  void ResetLiveValues();

  static void Describe(engine::TypeBuilder<Upgrade>& t);

 private:
  int32_t currentValue_ = 0;
  int32_t currentUpgrade_ = 0;
  int32_t price_ = 0;
};
