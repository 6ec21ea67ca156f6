/*
 * Checks the health after each hit and publishes the tower's fall.
 */
#include "game/ThisGame/level/TowerHealth.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void TowerHealth::Describe(engine::TypeBuilder<TowerHealth, shooter::CharacterHealth>& t) {
  t.Field("isDead", &TowerHealth::isDead);
}

void TowerHealth::OnHit(const shooter::Hit& hit) {
  CharacterHealth::OnHit(hit);
  if (Health > 0.0f || isDead) return;
  // Set before the publish, so a further hit stops at the test above.
  isDead = true;
  OnDestroyed.Publish();
}
