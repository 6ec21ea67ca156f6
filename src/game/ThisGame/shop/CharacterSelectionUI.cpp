/*
 * Polls the shop's named buttons each frame and passes presses to the selection and purchase
 * objects, which it creates over the shared data. It does not redraw after a press; the events it
 * subscribes to do that. Without both data assets neither object is made and the buttons are
 * ignored.
 */
#include "game/ThisGame/shop/CharacterSelectionUI.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/ui/UIOrder.hpp"

#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "kits/touch/Input.hpp"

CharacterSelectionUI::CharacterSelectionUI() = default;
CharacterSelectionUI::~CharacterSelectionUI() = default;

void CharacterSelectionUI::Describe(engine::TypeBuilder<CharacterSelectionUI, engine::Behaviour>& t) {
  t.Field("selectPlayerButton", &CharacterSelectionUI::selectPlayerButton);
  t.Field("unlockPlayerButton", &CharacterSelectionUI::unlockPlayerButton);
}

void CharacterSelectionUI::OnCreate() {
  charData = DataHolder::GetCharacterData();
  economyData = DataHolder::GetEconomyData();
  // A missing asset was reported by the loader; the screen then stays as it is.
  if (!charData || !economyData) return;
  characterSelection = std::make_unique<CharacterSelection>(charData);
  // Both objects are made together or not at all, so OnUpdate needs to check only
  // characterSelection before using either.
  characterPurchaser = std::make_unique<CharacterPurchaser>(economyData, charData);
}

void CharacterSelectionUI::OnStart() {
  Redraw();
}

void CharacterSelectionUI::OnUpdate() {
  // Beneath a modal screen the keys are that screen's.
  if (!characterSelection || engine::UIOrder::Beneath(sceneObject())) return;
  // The checks are independent and run in this order: if next and select are pressed in the same
  // frame, the character just moved to is the one selected.
  if (touch::Input::GetButtonDown("NextCharacter")) characterSelection->GoToNextCharacter();
  if (touch::Input::GetButtonDown("PreviousCharacter")) characterSelection->GoToPreviousCharacter();
  if (touch::Input::GetButtonDown("SelectCharacter")) characterSelection->SelectShowingCharacterIfUnlocked();
  if (touch::Input::GetButtonDown("UnlockCharacter")) characterPurchaser->PurchaseShowingCharacter();
}

void CharacterSelectionUI::Redraw() {
  if (!charData) return;
  const bool locked = charData->isShowingCharacterLocked();
  if (selectPlayerButton) selectPlayerButton->SetActive(!locked);
  if (unlockPlayerButton) unlockPlayerButton->SetActive(locked);
}
