/*
 * Registers the fields of one weapon by name, which lets a weapon set carry its list of weapons as
 * data.
 */
#include "game/Harrowdale/Skirmish/KX_WeaponDescription.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

namespace Harrowdale::Skirmish {

void KX_WeaponDescription::Describe(engine::TypeBuilder<KX_WeaponDescription>& t) {
  t.Field("RightItem", &KX_WeaponDescription::RightItem);
  t.Field("LeftItem", &KX_WeaponDescription::LeftItem);
  t.Field("RightHolster", &KX_WeaponDescription::RightHolster);
  // The bone has a value of its own even when no holster is set: on both sides it starts as Spine.
  t.Field("RightHolsterParentBone", &KX_WeaponDescription::RightHolsterParentBone);
  t.Field("LeftHolster", &KX_WeaponDescription::LeftHolster);
  t.Field("LeftHolsterParentBone", &KX_WeaponDescription::LeftHolsterParentBone);
  t.Field("Shield", &KX_WeaponDescription::Shield);
  t.Field("PreferSwapping", &KX_WeaponDescription::PreferSwapping);
  t.Field("IsDualWielding", &KX_WeaponDescription::IsDualWielding);
  t.Field("IsHeavy", &KX_WeaponDescription::IsHeavy);
  t.Field("PreventCovers", &KX_WeaponDescription::PreventCovers);
  t.Field("PreventClimbing", &KX_WeaponDescription::PreventClimbing);
  t.Field("PreventArmLowering", &KX_WeaponDescription::PreventArmLowering);
  // The kit's own enum, starting as input; the flags above start as false, so an untouched
  // description restricts nothing.
  t.Field("Aiming", &KX_WeaponDescription::Aiming);
}

}  // namespace Harrowdale::Skirmish
