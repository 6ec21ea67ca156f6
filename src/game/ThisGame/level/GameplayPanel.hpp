#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The in-play controls and display: shown exactly while the level is in play.
class GameplayPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;

  static void Describe(engine::TypeBuilder<GameplayPanel, engine::Behaviour>& t);

 private:
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &GameplayPanel::LevelStateChangeHandler};
};
