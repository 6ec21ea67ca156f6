/*
 * Runs a story stage from its robot waves to the boss's death. A routine started once in OnStart
 * makes the spawn attempts, and canSpawnEnemy is the gate that the level-state and tower handlers
 * open and shut. The tower's fall sets isTowerDestroyed, which nothing here clears, and asks
 * LevelManager for the boss cutscene. The return to GamePlay from that cutscene creates the boss
 * and follows its death, which moves the level to GameWin and records the stage. Enemy deaths
 * arrive as a separate event and free places for further spawns.
 */
#include "game/ThisGame/level/StoryMode.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/data/StoryProgress.hpp"

void StoryMode::HashState(engine::StateHash& hash) const {
  hash.Add(int32_t{enemiesDead});
  hash.Add(int32_t{enemiesInScene});
  hash.Add(canSpawnEnemy);
  hash.Add(isTowerDestroyed);
}

void StoryMode::Describe(
    engine::TypeBuilder<StoryMode, Harrowdale::Common::Singleton::Singleton<StoryMode>>& t) {
  t.Field("player", &StoryMode::player);
  t.Field("enemies", &StoryMode::enemies);
  t.Field("firstEnemies", &StoryMode::firstEnemies);
  t.Field("spawnPositions", &StoryMode::spawnPositions);
  t.Field("boss", &StoryMode::boss);
  t.Field("bossSpawnPosition", &StoryMode::bossSpawnPosition);
  t.Field("maxEnemiesAtATime", &StoryMode::maxEnemiesAtATime);
  t.Field("enemiesDead", &StoryMode::enemiesDead);
  t.Field("enemiesInScene", &StoryMode::enemiesInScene);
  t.Field("enemiesSpawned", &StoryMode::enemiesSpawned);
  t.Field("bossHealth", &StoryMode::bossHealth);
  t.Field("canSpawnEnemy", &StoryMode::canSpawnEnemy);
  t.Field("isTowerDestroyed", &StoryMode::isTowerDestroyed);
  t.Operation("CreateBoss", &StoryMode::CreateBoss);
  t.Operation("Trigger_ExplodeBots", &StoryMode::Trigger_ExplodeBots);
}

void StoryMode::OnStart() {
  StartRoutine(CreateEnemies());
}

// One spawn attempt every kSpawnInterval seconds of game time, for the life of the component; a pause
// holds the wait.
engine::Routine StoryMode::CreateEnemies() {
  for (;;) {
    co_await engine::WaitForSeconds(kSpawnInterval);
    if (canSpawnEnemy) SpawnEnemy();
  }
}

// An empty enemies list stops spawning even while firstEnemies still has entries, and NextEnemy
// relies on that check for its draw. The limit compares the net count: at -1 with a maximum of 3,
// four more robots can spawn before it holds.
void StoryMode::SpawnEnemy() {
  if (enemies.empty() || spawnPositions.empty()) return;
  if (enemiesInScene >= maxEnemiesAtATime) return;
  // Every spawn point and every template can be drawn, the last ones included.
  engine::Random& random = sceneObject().world().random();
  const engine::Ref<engine::Transform>& point =
      spawnPositions[static_cast<size_t>(random.Range(0, static_cast<int>(spawnPositions.size())))];
  const engine::TemplateRef& enemy = NextEnemy(random);
  if (!point || !enemy) {
    engine::Log::Error("StoryMode on " + sceneObject().name() +
                       ": an entry of spawnPositions or enemies is not set; no robot is spawned");
    // Leaving before the counters move means a failed attempt uses up neither a place in the scene
    // nor an entry of firstEnemies.
    return;
  }
  enemy.Instantiate(point->position(), point->rotation());
  ++enemiesInScene;
  enemiesSpawned = SaturatedInt32(int64_t{enemiesSpawned} + 1);
}

// With two entries in firstEnemies, spawn counts 0 and 1 take entries 0 and 1, and from 2 on the
// robot is drawn from enemies. A negative count also draws.
const engine::TemplateRef& StoryMode::NextEnemy(engine::Random& random) const {
  if (enemiesSpawned >= 0 && static_cast<size_t>(enemiesSpawned) < firstEnemies.size())
    return firstEnemies[static_cast<size_t>(enemiesSpawned)];
  return enemies[static_cast<size_t>(random.Range(0, static_cast<int>(enemies.size())))];
}

void StoryMode::OnLevelStateChangeHandler(LevelStates state) {
  if (state != LevelStates::GamePlay) {
    canSpawnEnemy = false;
    return;
  }
  // Play resumes during the boss fight too, so the gate must stay shut once the tower is down.
  // Only a return straight from the cutscene creates the boss; resuming from another state does
  // not make a second one.
  canSpawnEnemy = !isTowerDestroyed;
  if (LevelManager::Instance().PreviousState() == LevelStates::BossCutScene) CreateBoss();
}

void StoryMode::TowerDestroyedHandler() {
  canSpawnEnemy = false;
  // Set before the early return and before ChangeState, so that a later GamePlay state finds it
  // and leaves spawning off.
  isTowerDestroyed = true;
  if (player) player->SetParent(nullptr);
  // A level that has already ended keeps its end: a dead player stays on the game-over screen rather
  // than being taken into the boss fight.
  LevelManager& level = LevelManager::Instance();
  if (level.currentState == LevelStates::GameOver || level.currentState == LevelStates::GameWin) return;
  level.ChangeState(LevelStates::BossCutScene);
}

void StoryMode::OnEnemyDeadHandler() {
  // The counts may come from content: at their limits they stay there rather than wrap round.
  enemiesDead = SaturatedInt32(int64_t{enemiesDead} + 1);
  // The sum is formed in 64 bits because adding in int would overflow before SaturatedInt32 could
  // hold it at the limit. Both counts are updated before the event, so subscribers read the new
  // values.
  enemiesInScene = SaturatedInt32(int64_t{enemiesInScene} - 1);
  OnEnemyDead.Publish(enemiesDead);
}

void StoryMode::CreateBoss() {
  if (!boss || !bossSpawnPosition) {
    engine::Log::Error("StoryMode on " + sceneObject().name() +
                       ": boss or bossSpawnPosition is not set; no boss is created");
    return;
  }
  engine::SceneObject& made = boss.Instantiate(bossSpawnPosition->position(), bossSpawnPosition->rotation());
  bossHealth = made.GetComponent<shooter::CharacterHealth>();
  if (!bossHealth) {
    engine::Log::Error("StoryMode: the boss template " + boss.path() +
                       " has no character health on its root; the stage cannot be won");
    return;
  }
  OnBossCreated.Publish(bossHealth->sceneObject());
  bossDeath_.Follow(bossHealth->OnDead, &StoryMode::OnBossDeathHandler);
}

void StoryMode::OnBossDeathHandler() {
  // Dropped first, so one boss's death is handled once.
  bossDeath_.Unfollow();
  LevelManager& level = LevelManager::Instance();
  level.ChangeState(LevelStates::GameWin);
  level.SetCurrentLevelComplete();
  StoryProgress::StageWon(sceneObject().scene().name());
}

void StoryMode::Trigger_ExplodeBots() {
  ExplodeBots.Publish();
}

void StoryMode::PlayerCreatedHandler(engine::Transform& created) {
  player = created;
}
