#pragma once

#include "engine/core/StaticEvent.hpp"
#include "game/ThisGame/data/Purchaser.hpp"
#include "game/ThisGame/data/UpgradeType.hpp"

// Buys the next step of one attribute of the character the shop shows: takes the step's price and
// reports. Applying the step is CharacterUpgrades' part, in answer to the success events. A step
// beyond the last, or of a character still locked, is refused without an event, and no money moves.
class UpgradePurchaser : public Purchaser {
 public:
  static inline engine::StaticEvent<UpgradePurchaser> OnHealthUpgradePurchaseSuccess;
  static inline engine::StaticEvent<UpgradePurchaser> OnHealthUpgradePurchaseFailed;
  static inline engine::StaticEvent<UpgradePurchaser> OnSpeedUpgradePurchaseSuccess;
  static inline engine::StaticEvent<UpgradePurchaser> OnSpeedUpgradePurchaseFailed;
  static inline engine::StaticEvent<UpgradePurchaser> OnAttackUpgradePurchaseSuccess;
  static inline engine::StaticEvent<UpgradePurchaser> OnAttackUpgradePurchaseFailed;

  UpgradePurchaser(std::shared_ptr<EconomyData> economyData, std::shared_ptr<CharacterData> characterData);

  void PurchaseShowingCharacterHealth();
  void PurchaseShowingCharacterSpeed();
  void PurchaseShowingCharacterAttack();

 private:
  void PurchaseHealth(int32_t characterIndex, const PurchaseCallback& callback);
  void PurchaseSpeed(int32_t characterIndex, const PurchaseCallback& callback);
  void PurchaseAttack(int32_t characterIndex, const PurchaseCallback& callback);
  void PurchaseUpgrade(int32_t characterIndex, UpgradeType upgradeType, const PurchaseCallback& callback);
  void HealthPurchaseHandler(bool success);
  void SpeedPurchaseHandler(bool success);
  void AttackPurchaseHandler(bool success);
};
