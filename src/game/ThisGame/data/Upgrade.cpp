/*
 * Registers the authored fields and copies the defaults into the live values, which are not
 * registered themselves.
 */
#include "game/ThisGame/data/Upgrade.hpp"
#include "engine/reflect/TypeBuilder.hpp"

void Upgrade::Describe(engine::TypeBuilder<Upgrade>& t) {
  t.Field("type", &Upgrade::type);
  t.Field("defaultCurrentValue", &Upgrade::defaultCurrentValue);
  t.Field("maxValue", &Upgrade::maxValue);
  t.Field("totalUpgrades", &Upgrade::totalUpgrades);
  t.Field("defaultCurrentUpgrade", &Upgrade::defaultCurrentUpgrade);
  t.Field("defaultPrice", &Upgrade::defaultPrice);
  t.Field("priceIncrement", &Upgrade::priceIncrement);
}

void Upgrade::ResetLiveValues() {
  currentUpgrade_ = defaultCurrentUpgrade;
  currentValue_ = defaultCurrentValue;
  // Copied, not worked out from priceIncrement, so defaultPrice must be the price of the step that
  // follows defaultCurrentUpgrade.
  price_ = defaultPrice;
}
