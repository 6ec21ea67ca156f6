#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/Hit.hpp"

namespace shooter {

class CharacterHealth;

// A body part's hit relay, on a hit box: passes every hit it takes on to its character's health,
// its damage scaled (a head counts more than a foot).
class BodyPartHealth : public engine::Behaviour {
 public:
  float DamageScale = 1.0f;
  // The health hits go to: set explicitly, or else the first CharacterHealth on this object or
  // its parents, looked up when created (and again on a hit while there is none).
  engine::Ref<CharacterHealth> TargetHealth;

  // Passes the hit on with its damage times DamageScale. A relay without a health drops it, with
  // one warning line.
  virtual void OnHit(const Hit& hit);
  // The health hits go to, or null.
  CharacterHealth* target();

  static void Describe(engine::TypeBuilder<BodyPartHealth, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  bool warnedNoTarget_ = false;
};

}  // namespace shooter
