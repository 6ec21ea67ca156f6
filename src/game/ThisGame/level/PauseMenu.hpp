#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The pause screen: open exactly while the level is paused; resume goes back to play, restart loads
// the level again, main menu leaves for the menu at once.
class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> mainmenuButton;

  void OnClick_Resume();
  void OnClick_Restart();
  void OnClick_MainMenu();

  static void Describe(engine::TypeBuilder<PauseMenu, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &PauseMenu::LevelStateChangeHandler};
  engine::Subscription restartClick_{*this};
  engine::Subscription resumeClick_{*this};
  engine::Subscription mainMenuClick_{*this};
};
