#pragma once

#include <vector>

#include "engine/content/TemplateRef.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/scene/Transform.hpp"
#include "game/Harrowdale/Common/Singleton/Singleton.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/LevelStates.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// The story-stage controller, on the same object as the stage's LevelManager (which is how the level
// state machine tells a story stage from the challenge arena). While the stage is in play it keeps up
// to maxEnemiesAtATime robots alive, trying once every three seconds of game time; the tower's fall
// stops the robots for good and starts the boss cutscene; play after that cutscene brings the boss,
// and the boss's death wins the stage.
class StoryMode : public Harrowdale::Common::Singleton::Singleton<StoryMode> {
 public:
  static constexpr float kSpawnInterval = 3.0f;

  // After every counted enemy death, with the deaths so far.
  static inline engine::StaticEvent<StoryMode, int> OnEnemyDead;
  // Once the boss exists, with its object.
  static inline engine::StaticEvent<StoryMode, engine::SceneObject&> OnBossCreated;
  // Every robot that takes part blows up.
  static inline engine::StaticEvent<StoryMode> ExplodeBots;

  // Detached from its parent when the tower falls; a player the level creates at run time is taken
  // up when it is created.
  engine::Ref<engine::Transform> player;
  std::vector<engine::TemplateRef> enemies;
  // The robots of the first spawns, one a spawn and in order (a gentler first wave); the spawns after
  // them draw from enemies.
  std::vector<engine::TemplateRef> firstEnemies;
  std::vector<engine::Ref<engine::Transform>> spawnPositions;
  engine::TemplateRef boss;
  engine::Ref<engine::Transform> bossSpawnPosition;
  int maxEnemiesAtATime = 3;
  int enemiesDead = 0;
  // Spawned minus dead; every death counts, so this can fall below 0.
  int enemiesInScene = 0;
  int enemiesSpawned = 0;
  engine::Ref<shooter::CharacterHealth> bossHealth;
  bool canSpawnEnemy = false;
  bool isTowerDestroyed = false;

  void CreateBoss();
  // For event lists of the boss cutscene.
  void Trigger_ExplodeBots();

  void HashState(engine::StateHash& hash) const override;

  static void Describe(
      engine::TypeBuilder<StoryMode, Harrowdale::Common::Singleton::Singleton<StoryMode>>& t);

 protected:
  void OnStart() override;

 private:
  engine::Routine CreateEnemies();
  void SpawnEnemy();
  const engine::TemplateRef& NextEnemy(engine::Random& random) const;
  void OnLevelStateChangeHandler(LevelStates state);
  void TowerDestroyedHandler();
  void OnEnemyDeadHandler();
  void OnBossDeathHandler();
  void PlayerCreatedHandler(engine::Transform& created);

  engine::Subscription enemyDead_{*this, EnemyEvents::OnEnemyDead, &StoryMode::OnEnemyDeadHandler};
  engine::Subscription towerDestroyed_{*this, TowerHealth::OnDestroyed, &StoryMode::TowerDestroyedHandler};
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &StoryMode::OnLevelStateChangeHandler};
  engine::Subscription bossDeath_{*this};
  engine::Subscription playerCreated_{*this, CharacterSpawner::OnPlayerCreated,
                                      &StoryMode::PlayerCreatedHandler};
};
