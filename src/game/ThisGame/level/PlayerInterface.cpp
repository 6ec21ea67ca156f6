/*
 * Switches the player's input on or off from two sides: on each published state change, and when a
 * player is created, from the state the level is in by then.
 */
#include "game/ThisGame/level/PlayerInterface.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"

void PlayerInterface::Describe(engine::TypeBuilder<PlayerInterface, engine::Behaviour>& t) {
  t.Field("playerInput", &PlayerInterface::playerInput);
}

void PlayerInterface::LevelStateChangeHandler(LevelStates state) {
  if (playerInput) playerInput->SetEnabled(state == LevelStates::GamePlay);
}

void PlayerInterface::PlayerCreatedHandler(engine::Transform& player) {
  // The new player's input replaces the old one; if it has none, later state changes have nothing
  // to switch.
  playerInput = player.sceneObject().GetComponent<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>();
  // The level may have entered its first state before the player existed.
  if (const LevelManager* level = sceneObject().world().FindFirst<LevelManager>();
      level != nullptr && playerInput)
    playerInput->SetEnabled(level->currentState == LevelStates::GamePlay);
}
