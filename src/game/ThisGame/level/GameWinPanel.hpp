#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/ThisGame/level/GameData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The win screen: closed from the start, open exactly while the stage is won; next stage loads the
// stage the win advanced to (after stage 4, stage 1), main menu loads the menu asynchronously.
class GameWinPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::Button> nextStageButton;
  engine::Ref<engine::Button> mainMenuButton;
  std::shared_ptr<GameData> gameData;

  void OnClick_NextStage();
  void OnClick_MainMenu();

  static void Describe(engine::TypeBuilder<GameWinPanel, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void LeveStateChangeHandler(LevelStates state);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &GameWinPanel::LeveStateChangeHandler};
  engine::Subscription nextStageClick_{*this};
  engine::Subscription mainMenuClick_{*this};
};
