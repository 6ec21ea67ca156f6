#pragma once

#include <vector>

#include "engine/content/TemplateRef.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Transform.hpp"

// An enemy ship of the challenge arena. Each robot it was asked for drops at its own random moment
// after the ship's creation; one whose moment comes while the ship is not over the arena is lost. The
// ship's flight clip says when it enters and leaves the arena and when its flight is over.
class EnemySpaceShip : public engine::Behaviour {
 public:
  // The most robots one drop brings; a count from content above it is cut to it.
  static constexpr int kMostBotsPerDrop = 100;

  // True while the ship is over the arena.
  bool canDrop = false;
  // Earliest and latest drop delay after the ship's creation, in seconds of game time.
  float startDropTime = 0.0f;
  float stopDropTime = 0.0f;
  std::vector<engine::TemplateRef> bots;
  // Where robots drop, as it is at the moment of each drop.
  engine::Ref<engine::Transform> spawnPosition;

  void DropBots(int numOfBots);
  void OnEnteringArena();
  void OnExitingArena();
  void DestroyShip();

  static void Describe(engine::TypeBuilder<EnemySpaceShip, engine::Behaviour>& t);

 private:
  void SpawnBot();
};
