#pragma once

#include <cstdint>

#include <limits>

#include "engine/core/Event.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/Hit.hpp"

namespace shooter {

// The health of a character, a tower or a ship: takes hits, and tells its subscribers once when it
// runs out. Game types derive from it and extend OnHit, calling the base first.
//
// Death is final: once OnDead has been raised, further hits change nothing and raise nothing,
// even if code writes Health back above 0. Only Revive brings the character back, after which the
// next time its health runs out raises OnDead again.
//
// While live (enabled, on an active object) and alive it is listed in the world's Characters.
// Types that override OnEnable or OnDisable call the base.
class CharacterHealth : public engine::Behaviour {
 public:
  // Marks Health as not given: it then starts at MaxHealth when the component is created. Content
  // files cannot express it, so any value a designer writes is kept. AddComponent creates the
  // component before it returns, so code that adds one and then sets MaxHealth sets Health too.
  static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

  // Current health; never below 0 after a hit.
  float Health = kUnset;
  float MaxHealth = 100.0f;
  // Whether hits that reach colliders of this object (or of children without a body-part relay)
  // count. A hit-box rig clears it so that only its body parts register hits.
  bool RegisterHits = true;

  // Raised once, when a hit or damage by code first leaves Health at 0 or less.
  engine::Event<CharacterHealth> OnDead;

  // The kit's hit handling: lowers Health by the damage (a negative damage counts as none), and
  // raises OnDead when it runs out. Ignored once dead.
  virtual void OnHit(const Hit& hit);
  // Damage from code or an event list (an explosion script, a fall, a story beat): a hit without a
  // source, through OnHit.
  void Deal(float damage);
  bool IsDead() const { return dead_; }
  // How many hits have landed while alive (each a count, for whoever reacts to them), and the last.
  uint32_t hitCount() const { return hitCount_; }
  const Hit& lastHit() const { return lastHit_; }
  // Back to life with the given health (above 0, at most MaxHealth); refused with a warning line
  // otherwise.
  void Revive(float health);

  static void Describe(engine::TypeBuilder<CharacterHealth, engine::Behaviour>& t);

  void HashState(engine::StateHash& hash) const override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FillUnsetHealth();
  void Die();

  bool dead_ = false;
  uint32_t hitCount_ = 0;
  Hit lastHit_;
};

}  // namespace shooter
