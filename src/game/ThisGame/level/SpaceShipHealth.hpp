#pragma once

#include "engine/content/TemplateRef.hpp"
#include "engine/core/StaticEvent.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// The health of an enemy ship. Shot down, the ship stops its flight where it is and falls, burning;
// when it meets the level's ground ("Envoirnment") it crashes and is gone a moment later.
class SpaceShipHealth : public shooter::CharacterHealth {
 public:
  static constexpr float kFallingMass = 500.0f;
  static constexpr float kCrashDelay = 0.35f;
  static constexpr const char* kGroundTag = "Envoirnment";

  static inline engine::StaticEvent<SpaceShipHealth> OnDestroyed;

  bool isDead = false;
  // The effect of being shot down (made a child of the ship) and of the crash.
  engine::TemplateRef airDestruction;
  engine::TemplateRef groundDestruction;

  void OnHit(const shooter::Hit& hit) override;

  static void Describe(engine::TypeBuilder<SpaceShipHealth, shooter::CharacterHealth>& t);

 protected:
  void OnContactBegin(const engine::Contact& contact) override;

 private:
  void Fall();
};
