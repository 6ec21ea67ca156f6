/*
 * Finds the working parts of a weapon on the items it refers to and compares weapons by those
 * items. Guns and melee parts are looked up on each call through ItemPart, not stored, so callers
 * see the items as they are now.
 */
#include "kits/shooter/WeaponDescription.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include "engine/scene/SceneObject.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/Melee.hpp"

namespace shooter {
namespace {

// Null both when the hand is empty and when its item lacks the part, so callers need only one
// check.
template <class T>
T* ItemPart(const engine::Ref<engine::SceneObject>& item) {
  engine::SceneObject* object = item.Get();
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace

void WeaponDescription::Describe(engine::TypeBuilder<WeaponDescription>& t) {
  t.Field("RightItem", &WeaponDescription::RightItem);
  t.Field("LeftItem", &WeaponDescription::LeftItem);
  t.Field("RightHolster", &WeaponDescription::RightHolster);
  t.Field("RightHolsterParentBone", &WeaponDescription::RightHolsterParentBone);
  t.Field("LeftHolster", &WeaponDescription::LeftHolster);
  t.Field("LeftHolsterParentBone", &WeaponDescription::LeftHolsterParentBone);
  t.Field("Shield", &WeaponDescription::Shield);
  t.Field("PreferSwapping", &WeaponDescription::PreferSwapping);
  t.Field("IsDualWielding", &WeaponDescription::IsDualWielding);
  t.Field("IsHeavy", &WeaponDescription::IsHeavy);
  t.Field("PreventCovers", &WeaponDescription::PreventCovers);
  t.Field("PreventClimbing", &WeaponDescription::PreventClimbing);
  t.Field("PreventArmLowering", &WeaponDescription::PreventArmLowering);
  t.Field("Aiming", &WeaponDescription::Aiming);
}

// With a gun in each hand only the right one is returned; IsDualWielding plays no part here.
Gun* WeaponDescription::gun() const {
  if (Gun* right = ItemPart<Gun>(RightItem)) return right;
  return ItemPart<Gun>(LeftItem);
}

Melee* WeaponDescription::rightMelee() const {
  return ItemPart<Melee>(RightItem);
}

Melee* WeaponDescription::leftMelee() const {
  return ItemPart<Melee>(LeftItem);
}

// The shield counts too: the same gun with another shield is another weapon. Holsters and handling
// flags are ignored, so a description differing only in IsHeavy is still the same.
bool WeaponDescription::IsTheSame(const WeaponDescription& other) const {
  return RightItem == other.RightItem && LeftItem == other.LeftItem && Shield == other.Shield;
}

}  // namespace shooter
