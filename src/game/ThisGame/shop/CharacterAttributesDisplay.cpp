/*
 * Redraws one attribute row of the shop from the shared character data. The data is fetched at
 * creation, the first draw follows at start, and later draws come from the browsing, upgrade and
 * purchase events the class subscribes to. Redraw picks the three numbers for the configured
 * attribute and ShowValues puts them on the widgets, so nothing is cached between draws.
 */
#include "game/ThisGame/shop/CharacterAttributesDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <string>

#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void CharacterAttributesDisplay::Describe(
    engine::TypeBuilder<CharacterAttributesDisplay, engine::Behaviour>& t) {
  t.Field("upgradeType", &CharacterAttributesDisplay::upgradeType);
  t.Field("valueText", &CharacterAttributesDisplay::valueText);
  t.Field("valueBar", &CharacterAttributesDisplay::valueBar);
  t.Field("priceText", &CharacterAttributesDisplay::priceText);
  t.Field("upgradeButton", &CharacterAttributesDisplay::upgradeButton);
}

void CharacterAttributesDisplay::OnCreate() {
  charData = DataHolder::GetCharacterData();
}

void CharacterAttributesDisplay::OnStart() {
  Redraw();
}

// Without character data the widgets stay as the scene set them. Visibility is decided before the
// numbers, and a hidden price still gets its text.
void CharacterAttributesDisplay::Redraw() {
  if (!charData) return;
  const bool unlocked = !charData->isShowingCharacterLocked();
  if (upgradeButton) upgradeButton->SetActive(unlocked);
  if (priceText) priceText->sceneObject().SetActive(unlocked);
  const CharacterData& data = *charData;
  switch (upgradeType) {
    case UpgradeType::Health:
      ShowValues(data.ShowingCharacterHealth(), data.ShowingCharacterMaxHealth(),
                 data.ShowingCharacterHealthUpgradePrice());
      break;
    case UpgradeType::Speed:
      ShowValues(data.ShowingCharaterSpeed(), data.ShowingCharaterMaxSpeed(),
                 data.ShowingCharacterSpeedUpgradePrice());
      break;
    case UpgradeType::Attack:
      ShowValues(data.ShowingCharacterAttack(), data.ShowingCharacterMaxAttack(),
                 data.ShowingCharacterAttackUpgradePrice());
      break;
  }
}

void CharacterAttributesDisplay::ShowValues(int32_t value, int32_t maxValue, int32_t price) {
  if (valueText) valueText->SetText(std::to_string(value));
  if (valueBar) {
    // The maximum goes in before the value, so that the bar never gets a new value while it still
    // has the previous character's range. For value 3 of 5 the bar gets maximum 5, then 3.
    valueBar->SetMaxValue(static_cast<float>(maxValue));
    valueBar->SetValue(static_cast<float>(value));
  }
  if (priceText) priceText->SetText(std::to_string(price));
}
