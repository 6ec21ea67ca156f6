#pragma once

#include <cstdint>

#include "engine/content/DataAsset.hpp"
#include "engine/core/StaticEvent.hpp"

// The player's money. It lives in the preference store under "M000" and every operation reads and
// writes the store at once: there is no cached copy. The asset itself holds only the money of a
// fresh game. Sums stop at the 32-bit limits instead of wrapping round.
class EconomyData : public engine::DataAsset {
 public:
  // After every change of the money, with the new amount: what the money displays redraw on, so that
  // money paid by a run or an ad shows at once.
  static inline engine::StaticEvent<EconomyData, int32_t> OnMoneyChanged;

  int32_t startingMoney = 0;

  // 0 while nothing is stored.
  int32_t GetMoney() const;
  void SetMoney(int32_t amount);
  void AddMoney(int32_t amount);
  // No check that the money suffices: the purchaser checks first.
  void DeductMoney(int32_t amount);
  // Stores the starting money.
  void ResetData();
  // Grants the starting money once per installation: only while "IM00" is absent, which it then
  // stores.
  void InitializeData();

  static void Describe(engine::TypeBuilder<EconomyData, engine::DataAsset>& t);

 private:
  int32_t money() const { return GetMoney(); }
  void SetMoneyValue(int64_t amount);
};
