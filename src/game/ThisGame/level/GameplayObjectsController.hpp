#pragma once

#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The level's play objects (the first child of its object): hidden while a cutscene plays, shown in
// every other state.
class GameplayObjectsController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GameplayObjectsController, engine::Behaviour>& t);

 private:
  void LevelChangeStateHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &GameplayObjectsController::LevelChangeStateHandler};
};
