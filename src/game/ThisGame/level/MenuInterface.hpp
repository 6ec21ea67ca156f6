#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/ThisGame/level/GameData.hpp"

// The main menu's way into the two modes: a mode button shows the loading panel, reports the choice
// to analytics and loads the mode's scene asynchronously. Story mode goes on at the stored stage.
class MenuInterface : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> mainPanel;
  engine::Ref<engine::SceneObject> loadingPanel;
  engine::Ref<engine::Button> challengeModeButton;
  engine::Ref<engine::Button> storyModeButton;
  std::shared_ptr<GameData> gameData;

  void OnClick_ChallengeMode();
  void OnClick_StoryMode();

  static void Describe(engine::TypeBuilder<MenuInterface, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ShowLoading();

  engine::Subscription challengeClick_{*this};
  engine::Subscription storyClick_{*this};
};
