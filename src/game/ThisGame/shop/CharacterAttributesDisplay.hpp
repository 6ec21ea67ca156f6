#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/CharacterUpgrades.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"
#include "game/ThisGame/data/UpgradeType.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

namespace engine {
class Slider;
class Text;
}  // namespace engine
class CharacterData;

// One attribute of the character the shop shows: its value as text and as a bar, the price of the
// next step, and the upgrade button, which shows only while the character is unlocked (so does the
// price). Every reference is optional. After the last step it goes on showing the last price.
class CharacterAttributesDisplay : public engine::Behaviour {
 public:
  std::shared_ptr<CharacterData> charData;
  UpgradeType upgradeType = UpgradeType::Health;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Slider> valueBar;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::SceneObject> upgradeButton;

  static void Describe(engine::TypeBuilder<CharacterAttributesDisplay, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Redraw();
  void ShowValues(int32_t value, int32_t maxValue, int32_t price);

  engine::Subscription showingChange_{*this, CharacterSelection::OnShowingCharacterChange,
                                      &CharacterAttributesDisplay::Redraw};
  engine::Subscription upgrade_{*this, CharacterUpgrades::OnUpgrade, &CharacterAttributesDisplay::Redraw};
  engine::Subscription purchase_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                 &CharacterAttributesDisplay::Redraw};
  engine::Subscription attack_{*this, UpgradePurchaser::OnAttackUpgradePurchaseSuccess,
                               &CharacterAttributesDisplay::Redraw};
  engine::Subscription speed_{*this, UpgradePurchaser::OnSpeedUpgradePurchaseSuccess,
                              &CharacterAttributesDisplay::Redraw};
  engine::Subscription health_{*this, UpgradePurchaser::OnHealthUpgradePurchaseSuccess,
                               &CharacterAttributesDisplay::Redraw};
};
