/*
 * Keeps the arena filled with robots and counts the dead as the score. SpawnShip calls CreateShip
 * on a timer, CreateShip asks a ship for the missing robots, and each enemy death lowers the count
 * in the scene and raises the score. Game over submits that score.
 */
#include "game/ThisGame/level/ChallengeMode.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

void ChallengeMode::HashState(engine::StateHash& hash) const {
  hash.Add(int32_t{enemiesDead});
  hash.Add(int32_t{enemiesInScene});
}

void ChallengeMode::Describe(
    engine::TypeBuilder<ChallengeMode, Harrowdale::Common::Singleton::Singleton<ChallengeMode>>& t) {
  t.Field("shipSpawnInterval", &ChallengeMode::shipSpawnInterval);
  t.Field("spaceShip", &ChallengeMode::spaceShip);
  t.Field("firstSpaceShip", &ChallengeMode::firstSpaceShip);
  t.Field("ship", &ChallengeMode::ship);
  t.Field("maxEnemiesAtATime", &ChallengeMode::maxEnemiesAtATime);
  t.Field("enemiesDead", &ChallengeMode::enemiesDead);
  t.Field("enemiesInScene", &ChallengeMode::enemiesInScene);
  t.Operation("CreateShip", &ChallengeMode::CreateShip);
}

void ChallengeMode::OnStart() {
  StartRoutine(SpawnShip());
}

// Ships keep coming in every state, after the player's death too; only the pause holds them.
engine::Routine ChallengeMode::SpawnShip() {
  for (;;) {
    CreateShip();
    // The interval is read afresh for each wait, so a change takes effect from the next one.
    co_await engine::WaitForSeconds(shipSpawnInterval);
  }
}

void ChallengeMode::CreateShip() {
  // Both counts come from content as well: worked out wider, so that no pair of them wraps round.
  const int64_t free = int64_t{maxEnemiesAtATime} - enemiesInScene;
  // With a maximum of 3, one robot in the scene leaves 2 free, and a count of -1 leaves 4. A full
  // arena creates no ship and does not use up the first wave.
  if (free < 1) return;
  const engine::TemplateRef& which = shipsCreated == 0 && firstSpaceShip ? firstSpaceShip : spaceShip;
  if (!which) {
    engine::Log::Error("ChallengeMode on " + sceneObject().name() + ": spaceShip is not set; no ship comes");
    return;
  }
  // Counted before the component check, so a first ship without EnemySpaceShip still uses up the
  // first wave.
  ++shipsCreated;
  ship = which.Instantiate().GetComponent<EnemySpaceShip>();
  if (!ship) {
    engine::Log::Error("ChallengeMode: the ship template " + which.path() +
                       " has no EnemySpaceShip on its root; it drops nothing");
    return;
  }
  // Only requests the robots; enemiesInScene is not raised here.
  ship->DropBots(SaturatedInt32(free));
}

void ChallengeMode::OnEnemyDeadHandler() {
  enemiesDead = SaturatedInt32(int64_t{enemiesDead} + 1);
  enemiesInScene = SaturatedInt32(int64_t{enemiesInScene} - 1);
  // Published after both counts are updated, so listeners see them in step.
  OnEnemyDead.Publish(enemiesDead);
}

void ChallengeMode::LevelStateChangeHandler(LevelStates state) {
  if (state != LevelStates::GameOver) return;
  PlayFabManager::Instance().SubmitScoreRequest(enemiesDead, kLeaderboardName);
}
