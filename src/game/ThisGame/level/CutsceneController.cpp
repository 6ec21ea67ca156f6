/*
 * Compares each new level state with cutsceneType and switches the first child to match; a state
 * that belongs to no cutscene, such as GamePlay, switches it off.
 */
#include "game/ThisGame/level/CutsceneController.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void CutsceneController::Describe(engine::TypeBuilder<CutsceneController, engine::Behaviour>& t) {
  t.Field("cutsceneType", &CutsceneController::cutsceneType);
}

void CutsceneController::LevelStateChangeHandler(LevelStates state) {
  // Without a child there is no sequence to switch.
  if (sceneObject().childCount() == 0) return;
  const bool plays = (state == LevelStates::IntroCutScene && cutsceneType == CutsceneType::Intro) ||
                     (state == LevelStates::BossCutScene && cutsceneType == CutsceneType::Boss);
  sceneObject().child(0).SetActive(plays);
}
