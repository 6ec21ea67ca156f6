/*
 * Drives a level from its first state to its end. OnStart makes the first change; after that the
 * pause key, the app going to the background, the end of the intro and the player's death all end
 * in ChangeState, which filters the request, sets the time scale and publishes. The stage number
 * lives in GameData, which OnCreate loads and a completed stage moves on.
 */
#include "game/ThisGame/level/LevelManager.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/ui/UIOrder.hpp"

#include <string>

#include "engine/content/Resources.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/platform/AppLifecycle.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"
#include "kits/touch/Input.hpp"

namespace {

std::string StageText(int stage) {
  return "Stage no. " + std::to_string(stage);
}

}  // namespace

void LevelManager::HashState(engine::StateHash& hash) const {
  hash.Add(static_cast<int32_t>(currentState));
  hash.Add(static_cast<int32_t>(previousState));
}

void LevelManager::Describe(
    engine::TypeBuilder<LevelManager, Harrowdale::Common::Singleton::Singleton<LevelManager>>& t) {
  t.Field("hasCutscene", &LevelManager::hasCutscene);
  t.Field("previousState", &LevelManager::previousState);
  t.Field("currentState", &LevelManager::currentState);
  t.Operation("RestartLevel", &LevelManager::RestartLevel);
}

void LevelManager::OnCreate() {
  gameData = engine::Resources::Load<GameData>(GameData::PATH);
  // This event belongs to a service of the world, so it is joined here, while the subscriptions to
  // static events are bound where they are declared.
  background_.Follow(sceneObject().world().Get<engine::AppLifecycle>().OnBackground,
                     &LevelManager::BackgroundHandler);
}

void LevelManager::BackgroundHandler() {
  if (currentState == LevelStates::GamePlay) ChangeState(LevelStates::Pause);
}

void LevelManager::OnStart() {
  ChangeState(hasCutscene ? LevelStates::IntroCutScene : LevelStates::GamePlay);
}

void LevelManager::OnUpdate() {
  // Beneath a modal screen (an ad over the level) the pause key is that screen's.
  if (currentState == LevelStates::GamePlay && touch::Input::GetAxis("Pause") > 0.0f &&
      !engine::UIOrder::Beneath(sceneObject()))
    ChangeState(LevelStates::Pause);
}

void LevelManager::ChangeState(LevelStates newState) {
  // A repeated request is dropped, so followers hear of a state once per entry.
  if (newState == currentState) return;
  // Pause and GameOver never follow each other directly; a paused level has to pass through
  // another state, such as GamePlay, before it can be lost.
  if (newState == LevelStates::GameOver && currentState == LevelStates::Pause) return;
  if (newState == LevelStates::Pause && currentState == LevelStates::GameOver) return;
  sceneObject().world().time().SetTimeScale(newState == LevelStates::Pause ? 0.0f : 1.0f);
  // Both fields are written before publishing, so a handler that reads them sees the finished
  // change.
  previousState = currentState;
  currentState = newState;
  OnLevelStateChange.Publish(newState);
}

void LevelManager::RestartLevel() {
  Harrowdale::Common::SceneLoadingManager::Instance().LoadCurrentScene(true);
}

int LevelManager::CurrentStage() const {
  return gameData ? gameData->CurrentStage() : 1;
}

void LevelManager::SetCurrentLevelComplete() {
  const int stage = CurrentStage();
  GameAnalyticsManager::Instance().SendProgressEvent(gameanalytics::ProgressionStatus::Complete,
                                                     StageText(stage));
  // Stages 1 to 3 step up by one, so 3 gives 4, and 4 wraps round to 1.
  if (gameData) gameData->SetCurrentStage(stage <= 3 ? stage + 1 : 1);
}

void LevelManager::CutsceneEndHandler() {
  ChangeState(LevelStates::GamePlay);
}

void LevelManager::PlayerDiedHandler() {
  // Only a level with StoryMode on the same object reports a failed stage; others just end.
  if (GetComponent<StoryMode>() != nullptr) {
    GameAnalyticsManager::Instance().SendProgressEvent(gameanalytics::ProgressionStatus::Fail,
                                                       StageText(CurrentStage()));
  }
  ChangeState(LevelStates::GameOver);
}
