#include "game/ThisGame/level/PlayerInterface.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

void PlayerInterface::Describe(engine::TypeBuilder<PlayerInterface, engine::Behaviour>& t) {
  t.Field("playerInput", &PlayerInterface::playerInput);
}

void PlayerInterface::LevelStateChangeHandler(LevelStates state) {
  if (playerInput) playerInput->SetEnabled(state == LevelStates::GamePlay);
}
