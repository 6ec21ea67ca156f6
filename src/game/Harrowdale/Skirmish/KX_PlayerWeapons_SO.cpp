/*
 * Registers the weapon set's picture, weapon list and grenade template by name; the entries of the
 * list have their own description in KX_WeaponDescription.
 */
#include "game/Harrowdale/Skirmish/KX_PlayerWeapons_SO.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

namespace Harrowdale::Skirmish {

void KX_PlayerWeapons_SO::Describe(engine::TypeBuilder<KX_PlayerWeapons_SO, engine::DataAsset>& t) {
  t.Field("noWeaponUIImage", &KX_PlayerWeapons_SO::noWeaponUIImage);
  t.Field("weapons", &KX_PlayerWeapons_SO::weapons);
  t.Field("grenade", &KX_PlayerWeapons_SO::grenade);
}

}  // namespace Harrowdale::Skirmish
