/*
 * Keeps the player's money in the preference store. Each change, whether a set, a sum or a reset,
 * passes through SetMoneyValue, which clamps, stores and then announces the amount.
 */
#include "game/ThisGame/data/EconomyData.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

void EconomyData::Describe(engine::TypeBuilder<EconomyData, engine::DataAsset>& t) {
  t.Field("startingMoney", &EconomyData::startingMoney);
  // Events bound in scenes pay money (a rewarded ad, say) or reset it.
  t.Operation("SetMoney", &EconomyData::SetMoney);
  t.Operation("AddMoney", &EconomyData::AddMoney);
  t.Operation("ResetData", &EconomyData::ResetData);
  t.Operation("InitializeData", &EconomyData::InitializeData);
}

int32_t EconomyData::GetMoney() const {
  return PreferenceStore().GetInt(Constants::K_MONEY, 0);
}

void EconomyData::SetMoney(int32_t amount) {
  SetMoneyValue(amount);
}

// One operand is widened first, so the sum itself cannot overflow: 2147483000 plus 1000 gives
// 2147484000, which is then stored as 2147483647.
void EconomyData::AddMoney(int32_t amount) {
  SetMoneyValue(int64_t{money()} + amount);
}

void EconomyData::DeductMoney(int32_t amount) {
  SetMoneyValue(int64_t{money()} - amount);
}

void EconomyData::ResetData() {
  SetMoneyValue(startingMoney);
}

// The grant has its own key, separate from the amount, so a player who has spent down to 0 is not
// paid again.
void EconomyData::InitializeData() {
  if (PreferenceStore().HasKey(Constants::K_INITIALIZED_MONEY)) return;
  SetMoneyValue(startingMoney);
  PreferenceStore().SetInt(Constants::K_INITIALIZED_MONEY, 1);
}

void EconomyData::SetMoneyValue(int64_t amount) {
  const int32_t money = SaturatedInt32(amount);
  PreferenceStore().SetInt(Constants::K_MONEY, money);
  OnMoneyChanged.Publish(money);
}
