/*
 * Ties the container to the level state and passes the two buttons on to the level manager and the
 * scene loader. The buttons are bound at creation, and the same handlers are registered as
 * operations.
 */
#include "game/ThisGame/level/GameOverPanel.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"

void GameOverPanel::Describe(engine::TypeBuilder<GameOverPanel, engine::Behaviour>& t) {
  t.Field("container", &GameOverPanel::container);
  t.Field("restartLevelButton", &GameOverPanel::restartLevelButton);
  t.Field("mainMenuButton", &GameOverPanel::mainMenuButton);
  t.Operation("OnClick_RestartLevel", &GameOverPanel::OnClick_RestartLevel);
  t.Operation("OnClick_MainMenu", &GameOverPanel::OnClick_MainMenu);
}

void GameOverPanel::OnCreate() {
  // Each button is optional; one that is not set leaves its subscription unbound.
  if (restartLevelButton)
    restartClick_.Follow(restartLevelButton->OnClick, &GameOverPanel::OnClick_RestartLevel);
  if (mainMenuButton) mainMenuClick_.Follow(mainMenuButton->OnClick, &GameOverPanel::OnClick_MainMenu);
}

void GameOverPanel::LevelStateChangeHandler(LevelStates state) {
  if (container) container->SetActive(state == LevelStates::GameOver);
}

void GameOverPanel::OnClick_RestartLevel() {
  LevelManager::Instance().RestartLevel();
}

void GameOverPanel::OnClick_MainMenu() {
  // False loads the menu at once, whereas the win panel passes true to load it asynchronously.
  Harrowdale::Common::SceneLoadingManager::Instance().LoadMainMenuScene(false);
}
