/*
 * Charges a price when the money covers it and reports the outcome through a callback, while
 * derived purchasers reach the character data through the small accessors.
 */
#include "game/ThisGame/data/Purchaser.hpp"

#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/EconomyData.hpp"

Purchaser::Purchaser(std::shared_ptr<EconomyData> economyData, std::shared_ptr<CharacterData> charData)
    : _economyData(std::move(economyData)), _charData(std::move(charData)) {}

int32_t Purchaser::ShowingCharacterIndex() const {
  return _charData->ShowingCharacterIndex();
}

std::vector<Character>& Purchaser::characters() const {
  return _charData->Characters();
}

bool Purchaser::CanPurchase(int32_t price) const {
  // Equal money is enough: 100 against a price of 100 passes, 99 does not.
  return _economyData->GetMoney() >= price;
}

void Purchaser::Purchase(int32_t _price, const PurchaseCallback& _purchaseCallback) {
  if (CanPurchase(_price)) {
    _economyData->DeductMoney(_price);
    _purchaseCallback(true);
  } else {
    _purchaseCallback(false);
  }
}
