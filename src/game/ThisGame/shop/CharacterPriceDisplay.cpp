/*
 * Fills the price text from the shared character data at start and on browsing and purchase
 * events. Each redraw asks for the lock state again, so a locked character priced 500 gives "500"
 * and an unlocked one an empty string.
 */
#include "game/ThisGame/shop/CharacterPriceDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <string>

#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void CharacterPriceDisplay::Describe(engine::TypeBuilder<CharacterPriceDisplay, engine::Behaviour>& t) {
  t.Field("text", &CharacterPriceDisplay::text);
}

void CharacterPriceDisplay::OnCreate() {
  charData = DataHolder::GetCharacterData();
}

void CharacterPriceDisplay::OnStart() {
  Redraw();
}

void CharacterPriceDisplay::Redraw() {
  if (!charData || !text) return;
  text->SetText(charData->isShowingCharacterLocked() ? std::to_string(charData->ShowingCharacterPrice())
                                                     : std::string());
}
