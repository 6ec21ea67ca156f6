#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"

namespace engine {
class Text;
}
class EconomyData;

// The player's money. It redraws before its first frame and after every successful purchase; money
// added by other means shows at the next of those.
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
};
