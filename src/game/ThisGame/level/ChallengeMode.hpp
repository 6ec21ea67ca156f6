#pragma once

#include "engine/content/TemplateRef.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/Harrowdale/Common/Singleton/Singleton.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/EnemySpaceShip.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// The endless arena: a ship comes at once and then every shipSpawnInterval seconds of game time, and
// drops as many robots as are missing to reach maxEnemiesAtATime alive. Every enemy death counts; the
// count is the score, submitted to the leaderboard when the player dies.
class ChallengeMode : public Harrowdale::Common::Singleton::Singleton<ChallengeMode> {
 public:
  static constexpr const char* kLeaderboardName = "highscore";
  static constexpr const char* kSceneName = "ChallengeMode";

  // After every counted enemy death, with the score.
  static inline engine::StaticEvent<ChallengeMode, int> OnEnemyDead;

  float shipSpawnInterval = 15.0f;
  // Its root carries EnemySpaceShip.
  engine::TemplateRef spaceShip;
  // The ship of the first wave, when set (gentler robots for a start); spaceShip otherwise.
  engine::TemplateRef firstSpaceShip;
  // The most recently created ship.
  engine::Ref<EnemySpaceShip> ship;
  int maxEnemiesAtATime = 3;
  // The score.
  int enemiesDead = 0;
  // Robots dropped minus enemy deaths; every death counts, so this can fall below 0.
  int enemiesInScene = 0;
  // Ships created so far.
  int shipsCreated = 0;

  void CreateShip();

  void HashState(engine::StateHash& hash) const override;

  static void Describe(
      engine::TypeBuilder<ChallengeMode, Harrowdale::Common::Singleton::Singleton<ChallengeMode>>& t);

 protected:
  void OnStart() override;

 private:
  engine::Routine SpawnShip();
  void OnEnemyDeadHandler();
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription enemyDead_{*this, EnemyEvents::OnEnemyDead, &ChallengeMode::OnEnemyDeadHandler};
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &ChallengeMode::LevelStateChangeHandler};
};
