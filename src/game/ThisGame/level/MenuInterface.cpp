/*
 * Starts one of the two modes from the main menu. OnCreate connects the buttons and loads the
 * stored progress, OnStart puts the panels in their opening state, and each click handler shows
 * the loading panel before it asks for the scene.
 */
#include "game/ThisGame/level/MenuInterface.hpp"

#include <string>

#include "engine/content/Resources.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"

void MenuInterface::Describe(engine::TypeBuilder<MenuInterface, engine::Behaviour>& t) {
  t.Field("mainPanel", &MenuInterface::mainPanel);
  t.Field("loadingPanel", &MenuInterface::loadingPanel);
  t.Field("challengeModeButton", &MenuInterface::challengeModeButton);
  t.Field("storyModeButton", &MenuInterface::storyModeButton);
  t.Operation("OnClick_ChallengeMode", &MenuInterface::OnClick_ChallengeMode);
  t.Operation("OnClick_StoryMode", &MenuInterface::OnClick_StoryMode);
}

void MenuInterface::OnCreate() {
  // Both buttons are optional: one that is not set leaves its subscription unconnected.
  if (challengeModeButton)
    challengeClick_.Follow(challengeModeButton->OnClick, &MenuInterface::OnClick_ChallengeMode);
  if (storyModeButton) storyClick_.Follow(storyModeButton->OnClick, &MenuInterface::OnClick_StoryMode);
  gameData = engine::Resources::Load<GameData>(GameData::PATH);
}

void MenuInterface::OnStart() {
  if (mainPanel) mainPanel->SetActive(true);
  if (loadingPanel) loadingPanel->SetActive(false);
}

void MenuInterface::ShowLoading() {
  if (loadingPanel) loadingPanel->SetActive(true);
}

void MenuInterface::OnClick_ChallengeMode() {
  // The panel goes up before the load is requested, so that it covers the wait for the
  // asynchronous load.
  ShowLoading();
  GameAnalyticsManager::Instance().SendEvent("Clicked_ChallengeMode");
  Harrowdale::Common::SceneLoadingManager::Instance().LoadSceneAsync(ChallengeMode::kSceneName,
                                                                     engine::LoadSceneMode::Single);
}

void MenuInterface::OnClick_StoryMode() {
  ShowLoading();
  GameAnalyticsManager::Instance().SendEvent("Clicked_StoryMode");
  // Progress is read at the click, not when the menu opens. Story scenes are named by their
  // number: stage 3 loads scene "3", and without game data scene "1" is loaded.
  const int stage = gameData ? gameData->CurrentStage() : 1;
  Harrowdale::Common::SceneLoadingManager::Instance().LoadSceneAsync(std::to_string(stage),
                                                                     engine::LoadSceneMode::Single);
}
