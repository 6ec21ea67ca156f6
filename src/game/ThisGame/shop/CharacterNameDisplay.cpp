/*
 * Writes the showing character's name into a text, once at start and again on each browsing event,
 * reading it afresh from the shared data. If the data or the text is missing, a redraw does
 * nothing.
 */
#include "game/ThisGame/shop/CharacterNameDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void CharacterNameDisplay::Describe(engine::TypeBuilder<CharacterNameDisplay, engine::Behaviour>& t) {
  t.Field("nameText", &CharacterNameDisplay::nameText);
}

void CharacterNameDisplay::OnCreate() {
  charData = DataHolder::GetCharacterData();
}

void CharacterNameDisplay::OnStart() {
  Redraw();
}

void CharacterNameDisplay::Redraw() {
  if (charData && nameText) nameText->SetText(charData->ShowingCharacterName());
}
