#pragma once

#include <memory>

#include "engine/core/StaticEvent.hpp"

class CharacterData;

// Browsing the shop: moves the showing cursor with wrap-around at both ends, and chooses the showing
// character for play when it is unlocked. The persistence manager stores the choice when it is made,
// so it holds at the next start too.
class CharacterSelection {
 public:
  static inline engine::StaticEvent<CharacterSelection> OnShowingCharacterChange;
  static inline engine::StaticEvent<CharacterSelection> OnCharacterSelected;

  explicit CharacterSelection(std::shared_ptr<CharacterData> charData);

  bool CanSelectShowingCharacter() const;
  void GoToNextCharacter();
  void GoToPreviousCharacter();
  void SelectShowingCharacterIfUnlocked();

 private:
  std::shared_ptr<CharacterData> _charData;
};
