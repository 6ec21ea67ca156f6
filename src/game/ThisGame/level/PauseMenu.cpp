/*
 * Connects the level's published state to the container, and the three buttons to the level
 * manager or the scene loader. A click does not touch the container itself: resume asks for
 * GamePlay, and the published change closes the screen.
 */
#include "game/ThisGame/level/PauseMenu.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"

void PauseMenu::Describe(engine::TypeBuilder<PauseMenu, engine::Behaviour>& t) {
  t.Field("container", &PauseMenu::container);
  t.Field("restartButton", &PauseMenu::restartButton);
  t.Field("resumeButton", &PauseMenu::resumeButton);
  t.Field("mainmenuButton", &PauseMenu::mainmenuButton);
  t.Operation("OnClick_Resume", &PauseMenu::OnClick_Resume);
  t.Operation("OnClick_Restart", &PauseMenu::OnClick_Restart);
  t.Operation("OnClick_MainMenu", &PauseMenu::OnClick_MainMenu);
}

void PauseMenu::OnCreate() {
  if (restartButton) restartClick_.Follow(restartButton->OnClick, &PauseMenu::OnClick_Restart);
  if (resumeButton) resumeClick_.Follow(resumeButton->OnClick, &PauseMenu::OnClick_Resume);
  if (mainmenuButton) mainMenuClick_.Follow(mainmenuButton->OnClick, &PauseMenu::OnClick_MainMenu);
}

void PauseMenu::LevelStateChangeHandler(LevelStates state) {
  // Every state but Pause closes the screen, whichever way the pause ended.
  if (container) container->SetActive(state == LevelStates::Pause);
}

void PauseMenu::OnClick_Resume() {
  // The same call sets the time scale back to 1.
  LevelManager::Instance().ChangeState(LevelStates::GamePlay);
}

void PauseMenu::OnClick_Restart() {
  LevelManager::Instance().RestartLevel();
}

void PauseMenu::OnClick_MainMenu() {
  Harrowdale::Common::SceneLoadingManager::Instance().LoadMainMenuScene(false);
}
