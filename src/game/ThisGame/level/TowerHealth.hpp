#pragma once

#include "engine/core/StaticEvent.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// The health of a story stage's tower: its fall is announced once, on the first hit that leaves it
// at 0 or less.
class TowerHealth : public shooter::CharacterHealth {
 public:
  static inline engine::StaticEvent<TowerHealth> OnDestroyed;

  bool isDead = false;

  void OnHit(const shooter::Hit& hit) override;

  static void Describe(engine::TypeBuilder<TowerHealth, shooter::CharacterHealth>& t);
};
