/*
 * Writes the selected level's name to its label at start and after each announced selection step,
 * and does nothing while the label or the level data is unset.
 */
#include "game/ThisGame/levels/LevelNameDisplay.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/LevelData.hpp"

void LevelNameDisplay::Describe(engine::TypeBuilder<LevelNameDisplay, engine::Behaviour>& t) {
  t.Field("text", &LevelNameDisplay::text);
  t.Field("levelData", &LevelNameDisplay::levelData);
}

void LevelNameDisplay::OnStart() {
  Redraw();
}

void LevelNameDisplay::Redraw() {
  if (levelData && text) text->SetText(levelData->SelectedLevelName());
}
