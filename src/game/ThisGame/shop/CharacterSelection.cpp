/*
 * Moves the showing index and the selected index in the shared character data and announces each
 * change through a static event, which is how the displays learn of it.
 */
#include "game/ThisGame/shop/CharacterSelection.hpp"

#include "engine/core/Log.hpp"
#include "game/ThisGame/data/CharacterData.hpp"

// The data must not be null, since the methods use it unchecked.
CharacterSelection::CharacterSelection(std::shared_ptr<CharacterData> charData)
    : _charData(std::move(charData)) {}

bool CharacterSelection::CanSelectShowingCharacter() const {
  const Character* showing = _charData->CharacterAt(_charData->ShowingCharacterIndex());
  return showing != nullptr && !showing->isLocked();
}

void CharacterSelection::GoToNextCharacter() {
  _charData->SetShowingCharacterIndex(_charData->NextCharacterIndex());
  // Published after the index is stored, because the handlers read the new index from the data.
  OnShowingCharacterChange.Publish();
}

void CharacterSelection::GoToPreviousCharacter() {
  _charData->SetShowingCharacterIndex(_charData->PreviousCharacterIndex());
  OnShowingCharacterChange.Publish();
}

void CharacterSelection::SelectShowingCharacterIfUnlocked() {
  if (!CanSelectShowingCharacter()) {
    engine::Log::Info("Cant select this character.");
    return;
  }
  _charData->SetSelectedCharacterIndex(_charData->ShowingCharacterIndex());
  OnCharacterSelected.Publish();
}
