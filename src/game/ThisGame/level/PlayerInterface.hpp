#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"

// The player's controls work exactly while the level is in play: not in cutscenes, while paused, or
// once the level has ended. A player the level creates at run time is taken up when it is created.
class PlayerInterface : public engine::Behaviour {
 public:
  engine::Ref<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad> playerInput;

  static void Describe(engine::TypeBuilder<PlayerInterface, engine::Behaviour>& t);

 private:
  void LevelStateChangeHandler(LevelStates state);
  void PlayerCreatedHandler(engine::Transform& player);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &PlayerInterface::LevelStateChangeHandler};
  engine::Subscription playerCreated_{*this, CharacterSpawner::OnPlayerCreated,
                                      &PlayerInterface::PlayerCreatedHandler};
};
