/*
 * Loads the stage data and closes the container at creation, binds the buttons at start and
 * follows the level state from its subscription. It does not work out the next stage: the click
 * uses the stored number, so the win must have advanced it by then.
 */
#include "game/ThisGame/level/GameWinPanel.hpp"

#include <string>

#include "engine/content/Resources.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"

void GameWinPanel::Describe(engine::TypeBuilder<GameWinPanel, engine::Behaviour>& t) {
  t.Field("container", &GameWinPanel::container);
  t.Field("nextStageButton", &GameWinPanel::nextStageButton);
  t.Field("mainMenuButton", &GameWinPanel::mainMenuButton);
  t.Operation("OnClick_NextStage", &GameWinPanel::OnClick_NextStage);
  t.Operation("OnClick_MainMenu", &GameWinPanel::OnClick_MainMenu);
}

void GameWinPanel::OnCreate() {
  gameData = engine::Resources::Load<GameData>(GameData::PATH);
  // The content may have the container active; closing it here keeps it hidden before the first
  // state change.
  if (container) container->SetActive(false);
}

void GameWinPanel::OnStart() {
  if (nextStageButton) nextStageClick_.Follow(nextStageButton->OnClick, &GameWinPanel::OnClick_NextStage);
  if (mainMenuButton) mainMenuClick_.Follow(mainMenuButton->OnClick, &GameWinPanel::OnClick_MainMenu);
}

void GameWinPanel::LeveStateChangeHandler(LevelStates state) {
  if (container) container->SetActive(state == LevelStates::GameWin);
}

void GameWinPanel::OnClick_NextStage() {
  // Read at the click, not when the panel opens. The number is also the scene's name, so stage 3
  // loads the scene "3"; without the data asset it is stage 1.
  const int stage = gameData ? gameData->CurrentStage() : 1;
  Harrowdale::Common::SceneLoadingManager::Instance().LoadSceneAsync(std::to_string(stage),
                                                                     engine::LoadSceneMode::Single);
}

void GameWinPanel::OnClick_MainMenu() {
  Harrowdale::Common::SceneLoadingManager::Instance().LoadMainMenuScene(true);
}
