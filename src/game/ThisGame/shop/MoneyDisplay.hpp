#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"

namespace engine {
class Text;
}

// The player's money. It redraws before its first frame, after every successful purchase and on
// every change of the money (a run's reward, a rewarded ad).
class MoneyDisplay : public engine::Behaviour {
 public:
  std::shared_ptr<EconomyData> economyData;
  engine::Ref<engine::Text> text;

  static void Describe(engine::TypeBuilder<MoneyDisplay, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  void Redraw();

  engine::Subscription character_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                  &MoneyDisplay::Redraw};
  engine::Subscription attack_{*this, UpgradePurchaser::OnAttackUpgradePurchaseSuccess,
                               &MoneyDisplay::Redraw};
  engine::Subscription speed_{*this, UpgradePurchaser::OnSpeedUpgradePurchaseSuccess, &MoneyDisplay::Redraw};
  engine::Subscription health_{*this, UpgradePurchaser::OnHealthUpgradePurchaseSuccess,
                               &MoneyDisplay::Redraw};
  engine::Subscription money_{*this, EconomyData::OnMoneyChanged, &MoneyDisplay::MoneyChangedHandler};
  void MoneyChangedHandler(int32_t) { Redraw(); }
};
