/*
 * Registers the carried weapons and the starting choice as fields; CharacterMotor::OnStart reads
 * both to arm the character.
 */
#include "kits/shooter/CharacterInventory.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

namespace shooter {

void CharacterInventory::Describe(engine::TypeBuilder<CharacterInventory, engine::Behaviour>& t) {
  t.Field("Weapons", &CharacterInventory::Weapons);
  t.Field("StartWeapon", &CharacterInventory::StartWeapon);
}

}  // namespace shooter
