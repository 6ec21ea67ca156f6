#pragma once

#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/CutsceneType.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// Plays a cutscene in its level state: the first child of its object, which holds the sequence, is
// active exactly while the level is in the state of the cutscene's type. Activating the child starts
// the sequence; deactivating it stops it.
class CutsceneController : public engine::Behaviour {
 public:
  CutsceneType cutsceneType = CutsceneType::Intro;

  static void Describe(engine::TypeBuilder<CutsceneController, engine::Behaviour>& t);

 private:
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &CutsceneController::LevelStateChangeHandler};
};
