/*
 * Switches the mark by comparing the showing index with the selected one, at start and whenever
 * either is announced as changed. Showing 2 with 2 selected turns it on; browsing to 3 turns it
 * off.
 */
#include "game/ThisGame/shop/SelectedCharacterMark.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"

void SelectedCharacterMark::Describe(engine::TypeBuilder<SelectedCharacterMark, engine::Behaviour>& t) {
  t.Field("mark", &SelectedCharacterMark::mark);
}

void SelectedCharacterMark::OnCreate() {
  charData_ = DataHolder::GetCharacterData();
}

void SelectedCharacterMark::OnStart() {
  Redraw();
}

void SelectedCharacterMark::Redraw() {
  if (!mark || !charData_) return;
  const bool selected = charData_->ShowingCharacterIndex() == charData_->SelectedCharacterIndex();
  // Skips the call when the mark is already in the wanted state.
  if (mark->activeSelf() != selected) mark->SetActive(selected);
}
