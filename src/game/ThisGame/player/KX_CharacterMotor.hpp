#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "kits/shooter/CharacterMotor.hpp"

// The player character's motor: the kit's, unchanged, with the picture of the unarmed state.
class KX_CharacterMotor : public shooter::CharacterMotor {
 public:
  std::shared_ptr<const engine::Picture> noWeaponUIImage;

  static void Describe(engine::TypeBuilder<KX_CharacterMotor, shooter::CharacterMotor>& t);
};
