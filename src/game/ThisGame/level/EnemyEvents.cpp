/*
 * Finds the health component at creation and republishes its death as OnEnemyDead, which carries
 * no word of which enemy died; without health it logs an error and publishes nothing.
 */
#include "game/ThisGame/level/EnemyEvents.hpp"

#include "engine/core/Log.hpp"

void EnemyEvents::Describe(engine::TypeBuilder<EnemyEvents, engine::Behaviour>&) {}

void EnemyEvents::OnCreate() {
  health = GetComponent<shooter::CharacterHealth>();
  if (!health) {
    engine::Log::Error("EnemyEvents on " + sceneObject().name() + " finds no character health");
    return;
  }
  death_.Follow(health->OnDead, &EnemyEvents::OnDeathHandler);
}

void EnemyEvents::OnDeathHandler() {
  OnEnemyDead.Publish();
}
