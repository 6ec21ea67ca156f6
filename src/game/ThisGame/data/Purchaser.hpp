#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/ThisGame/data/Character.hpp"

class CharacterData;
class EconomyData;

// What every purchase shares: it acts on the character the shop shows, compares the price with the
// money and takes it. The money is deducted (and stored) before the callback runs, so whoever hears
// of a success already sees the reduced money.
class Purchaser {
 public:
  using PurchaseCallback = std::function<void(bool success)>;

 protected:
  Purchaser(std::shared_ptr<EconomyData> economyData, std::shared_ptr<CharacterData> charData);

  int32_t ShowingCharacterIndex() const;
  std::vector<Character>& characters() const;
  // The money is at least the price.
  bool CanPurchase(int32_t price) const;
  // Takes the price and calls back with true, or calls back with false and takes nothing. The
  // callback runs once, before this returns.
  void Purchase(int32_t _price, const PurchaseCallback& _purchaseCallback);

  std::shared_ptr<EconomyData> _economyData;
  std::shared_ptr<CharacterData> _charData;
  // Kept for callers that want to hold one; no purchase uses it.
  PurchaseCallback purchaseCallback;
};
