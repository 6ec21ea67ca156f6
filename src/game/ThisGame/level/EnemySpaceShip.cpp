/*
 * Turns a request for robots into separately timed drops: DropBots draws a delay for each robot,
 * and SpawnBot, once that delay is over, picks a template and creates it at the drop point.
 * Whether a drop succeeds depends on canDrop at that moment, which the two arena operations
 * switch. Only a robot really created raises enemiesInScene of ChallengeMode, so a lost drop
 * leaves that count as it was.
 */
#include "game/ThisGame/level/EnemySpaceShip.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"

void EnemySpaceShip::Describe(engine::TypeBuilder<EnemySpaceShip, engine::Behaviour>& t) {
  t.Field("canDrop", &EnemySpaceShip::canDrop);
  t.Field("startDropTime", &EnemySpaceShip::startDropTime);
  t.Field("stopDropTime", &EnemySpaceShip::stopDropTime);
  t.Field("bots", &EnemySpaceShip::bots);
  t.Field("spawnPosition", &EnemySpaceShip::spawnPosition);
  t.Operation("DropBots", &EnemySpaceShip::DropBots);
  t.Operation("OnEnteringArena", &EnemySpaceShip::OnEnteringArena);
  t.Operation("OnExitingArena", &EnemySpaceShip::OnExitingArena);
  t.Operation("DestroyShip", &EnemySpaceShip::DestroyShip);
}

// The drops are this ship's delayed calls, so those of a ship that is gone never run.
void EnemySpaceShip::DropBots(int numOfBots) {
  if (numOfBots > kMostBotsPerDrop) {
    engine::Log::Error("EnemySpaceShip on " + sceneObject().name() + ": cannot drop " +
                       std::to_string(numOfBots) + " robots at once; it drops " +
                       std::to_string(kMostBotsPerDrop));
    numOfBots = kMostBotsPerDrop;
  }
  engine::Random& random = sceneObject().world().random();
  // A count of zero or less schedules nothing. With drop times 2 and 6, three robots may come 2.5,
  // 4 and 5.7 seconds after the call.
  for (int i = 0; i < numOfBots; ++i)
    Invoke([this] { SpawnBot(); }, random.Range(startDropTime, stopDropTime));
}

void EnemySpaceShip::SpawnBot() {
  if (bots.empty() || !spawnPosition || !canDrop) return;
  // Every template can be drawn, the last one included.
  const engine::TemplateRef& bot =
      bots[static_cast<size_t>(sceneObject().world().random().Range(0, static_cast<int>(bots.size())))];
  if (!bot) {
    engine::Log::Error("EnemySpaceShip on " + sceneObject().name() +
                       ": an entry of bots is not set; the drop is lost");
    return;
  }
  bot.Instantiate(spawnPosition->position(), spawnPosition->rotation());
  int& inScene = ChallengeMode::Instance().enemiesInScene;
  // The sum is made in 64 bits, where adding 1 to the largest int cannot overflow.
  inScene = SaturatedInt32(int64_t{inScene} + 1);
}

void EnemySpaceShip::OnEnteringArena() {
  canDrop = true;
}

void EnemySpaceShip::OnExitingArena() {
  canDrop = false;
}

void EnemySpaceShip::DestroyShip() {
  engine::Destroy(sceneObject());
}
