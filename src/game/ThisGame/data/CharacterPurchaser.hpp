#pragma once

#include "engine/core/StaticEvent.hpp"
#include "game/ThisGame/data/Purchaser.hpp"

// Buys the character the shop shows: takes its price and unlocks it. A character already unlocked
// is not sold again.
class CharacterPurchaser : public Purchaser {
 public:
  static inline engine::StaticEvent<CharacterPurchaser> OnCharacterPurchaseSuccess;
  static inline engine::StaticEvent<CharacterPurchaser> OnCharacterPurchaseFailed;

  CharacterPurchaser(std::shared_ptr<EconomyData> economyData, std::shared_ptr<CharacterData> characterData);

  void PurchaseShowingCharacter();

 private:
  void PurchaseCharacter(int32_t characterIndex, const PurchaseCallback& callback);
  void CharacterPurchaseCallback(bool success);
};
