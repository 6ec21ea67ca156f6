/*
 * Opens the container for GamePlay alone, so it closes for cutscenes and also once the level is
 * won or lost.
 */
#include "game/ThisGame/level/GameplayPanel.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

void GameplayPanel::Describe(engine::TypeBuilder<GameplayPanel, engine::Behaviour>& t) {
  t.Field("container", &GameplayPanel::container);
}

void GameplayPanel::LevelStateChangeHandler(LevelStates state) {
  if (container) container->SetActive(state == LevelStates::GamePlay);
}
