#pragma once

#include <memory>

#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/Harrowdale/Common/Singleton/Singleton.hpp"
#include "game/ThisGame/level/GameData.hpp"
#include "game/ThisGame/level/LevelStates.hpp"
#include "game/ThisGame/level/PlayerEvents.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"

// The level's state machine: one per level scene. It changes state on request, sets the game time
// scale for each state and publishes every accepted change; modes, screens, cutscenes and input
// follow the published state.
class LevelManager : public Harrowdale::Common::Singleton::Singleton<LevelManager> {
 public:
  static inline engine::StaticEvent<LevelManager, LevelStates> OnLevelStateChange;

  LevelStates previousState = LevelStates::None;
  LevelStates currentState = LevelStates::None;
  bool hasCutscene = false;
  std::shared_ptr<GameData> gameData;

  LevelStates PreviousState() const { return previousState; }

  void ChangeState(LevelStates newState);

  void HashState(engine::StateHash& hash) const override;
  void RestartLevel();
  void SetCurrentLevelComplete();

  static void Describe(
      engine::TypeBuilder<LevelManager, Harrowdale::Common::Singleton::Singleton<LevelManager>>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void CutsceneEndHandler();
  void PlayerDiedHandler();
  // The app went to the background: a level in play pauses, so that it comes back behind the pause
  // screen.
  void BackgroundHandler();
  int CurrentStage() const;

  engine::Subscription background_{*this};
  engine::Subscription playerDied_{*this, PlayerEvents::OnPlayerDead, &LevelManager::PlayerDiedHandler};
  engine::Subscription cutsceneEnd_{*this, TimelineEvents::OnIntroTimelineEnd,
                                    &LevelManager::CutsceneEndHandler};
};
