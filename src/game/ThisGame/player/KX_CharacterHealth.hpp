#pragma once

#include "kits/shooter/CharacterHealth.hpp"

// The player's health: the kit's character health, with the game's hit-box rig set-up.
class KX_CharacterHealth : public shooter::CharacterHealth {
 public:
  static void Describe(engine::TypeBuilder<KX_CharacterHealth, shooter::CharacterHealth>& t);
};
