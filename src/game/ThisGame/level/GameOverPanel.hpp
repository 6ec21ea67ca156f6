#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The game-over screen: open exactly while the level is lost; restart loads the level again, main
// menu leaves for the menu at once.
class GameOverPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::Button> restartLevelButton;
  engine::Ref<engine::Button> mainMenuButton;

  void OnClick_RestartLevel();
  void OnClick_MainMenu();

  static void Describe(engine::TypeBuilder<GameOverPanel, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &GameOverPanel::LevelStateChangeHandler};
  engine::Subscription restartClick_{*this};
  engine::Subscription mainMenuClick_{*this};
};
