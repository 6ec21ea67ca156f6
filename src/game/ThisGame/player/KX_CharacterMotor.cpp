/*
 * Registers the unarmed picture as a field under the name noWeaponUIImage.
 */
#include "game/ThisGame/player/KX_CharacterMotor.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void KX_CharacterMotor::Describe(engine::TypeBuilder<KX_CharacterMotor, shooter::CharacterMotor>& t) {
  t.Field("noWeaponUIImage", &KX_CharacterMotor::noWeaponUIImage);
}
