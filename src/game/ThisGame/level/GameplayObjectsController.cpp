/*
 * Switches the first child off for the two cutscene states only, so the play objects stay through
 * a win or a loss.
 */
#include "game/ThisGame/level/GameplayObjectsController.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void GameplayObjectsController::Describe(engine::TypeBuilder<GameplayObjectsController, engine::Behaviour>&) {
}

void GameplayObjectsController::LevelChangeStateHandler(LevelStates state) {
  if (sceneObject().childCount() == 0) return;
  sceneObject().child(0).SetActive(state != LevelStates::IntroCutScene && state != LevelStates::BossCutScene);
}
