/*
 * Sells the character on show: the request checks the index and the lock, hands the price to the
 * inherited purchase, and the callback unlocks the record or reports the refusal through a static
 * event.
 */
#include "game/ThisGame/data/CharacterPurchaser.hpp"

#include "engine/core/Log.hpp"
#include "game/ThisGame/data/CharacterData.hpp"

CharacterPurchaser::CharacterPurchaser(std::shared_ptr<EconomyData> economyData,
                                       std::shared_ptr<CharacterData> characterData)
    : Purchaser(std::move(economyData), std::move(characterData)) {}

void CharacterPurchaser::PurchaseShowingCharacter() {
  const int32_t index = ShowingCharacterIndex();
  const Character* character = _charData->CharacterAt(index);
  if (character == nullptr) return;
  // Selling it again would take the money for nothing: the screen hides the button, but a press
  // may come from elsewhere.
  if (!character->isLocked()) {
    engine::Log::Info("Character already unlocked: " + character->name);
    return;
  }
  PurchaseCharacter(index, [this](bool success) { CharacterPurchaseCallback(success); });
}

// Indexes without a bounds check, so the index must be validated first, as
// PurchaseShowingCharacter does through CharacterAt.
void CharacterPurchaser::PurchaseCharacter(int32_t characterIndex, const PurchaseCallback& callback) {
  Purchase(characters()[static_cast<size_t>(characterIndex)].price, callback);
}

void CharacterPurchaser::CharacterPurchaseCallback(bool success) {
  if (!success) {
    engine::Log::Info("Not enough money");
    OnCharacterPurchaseFailed.Publish();
    return;
  }
  // Unlocking precedes the success event because DataPersistance saves the locks on it and must
  // find the new state.
  if (Character* bought = _charData->CharacterAt(ShowingCharacterIndex())) bought->SetIsLocked(false);
  OnCharacterPurchaseSuccess.Publish();
}
