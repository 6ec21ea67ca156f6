#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// Lets the robot it sits on blow up when the story says so: its explosion shows and the robot takes
// damage no robot survives, so it dies, and is counted, by the kit's rules.
class BotExplode : public engine::Behaviour {
 public:
  static constexpr float kExplosionDamage = 999.0f;

  // Normally an inactive child holding the explosion effect.
  engine::Ref<engine::SceneObject> explosion;

  void Explode();

  static void Describe(engine::TypeBuilder<BotExplode, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  engine::Ref<shooter::CharacterHealth> health_;
  engine::Subscription explodeBots_{*this, StoryMode::ExplodeBots, &BotExplode::Explode};
};
