#pragma once

#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

namespace shooter {

// A thrown grenade: the root of a template with a Rigidbody and a collider, so that it flies and
// bounces. `Timer` seconds of game time after it is made it explodes: every living character within
// `ExplosionRadius` of it takes `Damage`, less with the distance (half at the edge), except those
// on the thrower's side; then it is gone.
class Grenade : public engine::Behaviour {
 public:
  float Timer = 2.0f;
  float ExplosionRadius = 5.0f;
  float Damage = 90.0f;
  std::shared_ptr<const engine::AudioClip> ExplosionSound;
  // Who threw it: the attacker of its hits, and whose side it spares.
  engine::Ref<engine::SceneObject> Thrower;

  void Explode();
  bool exploded() const { return exploded_; }

  static void Describe(engine::TypeBuilder<Grenade, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  bool exploded_ = false;
};

}  // namespace shooter
