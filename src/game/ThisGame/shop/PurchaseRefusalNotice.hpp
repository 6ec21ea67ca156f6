/*
 * Joins the four purchase-failed events of the shop, one for characters and three for upgrades, to
 * a single handler that shows the same line for each. It keeps no state of its own beyond the
 * reference to the notice.
 */
#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"
#include "game/ThisGame/menu/NoticeText.hpp"

// Answers a purchase the shop refuses for want of money with a line on the screen.
class PurchaseRefusalNotice : public engine::Behaviour {
 public:
  static constexpr const char* NOT_ENOUGH_MONEY = "Not enough money";

  engine::Ref<NoticeText> notice;

  static void Describe(engine::TypeBuilder<PurchaseRefusalNotice, engine::Behaviour>& t);

 private:
  // Gets no arguments, so it cannot tell which purchase failed; a different line per purchase
  // would need separate handlers.
  void RefusedHandler();

  engine::Subscription character_{*this, CharacterPurchaser::OnCharacterPurchaseFailed,
                                  &PurchaseRefusalNotice::RefusedHandler};
  engine::Subscription health_{*this, UpgradePurchaser::OnHealthUpgradePurchaseFailed,
                               &PurchaseRefusalNotice::RefusedHandler};
  engine::Subscription speed_{*this, UpgradePurchaser::OnSpeedUpgradePurchaseFailed,
                              &PurchaseRefusalNotice::RefusedHandler};
  engine::Subscription attack_{*this, UpgradePurchaser::OnAttackUpgradePurchaseFailed,
                               &PurchaseRefusalNotice::RefusedHandler};
};
