#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "kits/shooter/CharacterHealth.hpp"

// Clears away the enemy it sits on: delay seconds of game time after its death, or at once when the
// stage is won, alive or dead.
class DestroyOnDeath : public engine::Behaviour {
 public:
  float delay = 5.0f;
  engine::Ref<shooter::CharacterHealth> health;

  static void Describe(engine::TypeBuilder<DestroyOnDeath, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnDeathHandler();
  void LevelStateChangeHandler(LevelStates state);

  engine::Subscription death_{*this};
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &DestroyOnDeath::LevelStateChangeHandler};
};
