#pragma once

#include "engine/core/Ref.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// Turns the death of the enemy it sits on into the static event the game modes count.
class EnemyEvents : public engine::Behaviour {
 public:
  static inline engine::StaticEvent<EnemyEvents> OnEnemyDead;

  engine::Ref<shooter::CharacterHealth> health;

  static void Describe(engine::TypeBuilder<EnemyEvents, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnDeathHandler();

  engine::Subscription death_{*this};
};
