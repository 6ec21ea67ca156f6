/*
 * Polls three named upgrade buttons and hands each press to the purchaser, while a second object,
 * held for the screen's lifetime, takes care of applying bought steps. Both are built over the
 * same character data, and only if the economy data is there too.
 */
#include "game/ThisGame/shop/CharacterUpgradesUI.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/ui/UIOrder.hpp"

#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "kits/touch/Input.hpp"

CharacterUpgradesUI::CharacterUpgradesUI() = default;
CharacterUpgradesUI::~CharacterUpgradesUI() = default;

void CharacterUpgradesUI::Describe(engine::TypeBuilder<CharacterUpgradesUI, engine::Behaviour>&) {}

void CharacterUpgradesUI::OnCreate() {
  eData = DataHolder::GetEconomyData();
  charData = DataHolder::GetCharacterData();
  // A missing asset was reported by the loader; the buttons then do nothing.
  if (!eData || !charData) return;
  upgradePurchaser = std::make_unique<UpgradePurchaser>(eData, charData);
  characterUpgrades = std::make_unique<CharacterUpgrades>(charData);
}

// The applier is told to stop explicitly before its owner goes. It is null when the data was
// missing at creation.
void CharacterUpgradesUI::OnDestroy() {
  if (characterUpgrades) characterUpgrades->OnDisable();
}

// A null purchaser means creation stopped early. The three checks are independent, so one frame
// can make several purchases.
void CharacterUpgradesUI::OnUpdate() {
  // Beneath a modal screen the keys are that screen's.
  if (!upgradePurchaser || engine::UIOrder::Beneath(sceneObject())) return;
  if (touch::Input::GetButtonDown("UpgradeHealth")) upgradePurchaser->PurchaseShowingCharacterHealth();
  if (touch::Input::GetButtonDown("UpgradeAttack")) upgradePurchaser->PurchaseShowingCharacterAttack();
  if (touch::Input::GetButtonDown("UpgradeSpeed")) upgradePurchaser->PurchaseShowingCharacterSpeed();
}
