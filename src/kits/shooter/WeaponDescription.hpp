#pragma once

#include <array>

#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/reflect/TypeOf.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine {
class SceneObject;
}

namespace shooter {

class Gun;
class Melee;

// When a character holding the weapon turns to where it aims: only while aiming or firing, always,
// or always and at once.
enum class WeaponAiming { input = 0, always = 1, alwaysImmediateTurn = 2 };

// One weapon a character can take in hand: the items in its hands (each may carry a Gun or a Melee),
// where they hang while put away, a shield, and how the weapon is handled. Held by value in an
// inventory; an empty description (no items) means unarmed.
struct WeaponDescription {
  engine::Ref<engine::SceneObject> RightItem;
  engine::Ref<engine::SceneObject> LeftItem;
  // Shown in place of the right item while the weapon is put away, on this bone.
  engine::Ref<engine::SceneObject> RightHolster;
  engine::HumanBodyBones RightHolsterParentBone = engine::HumanBodyBones::Spine;
  engine::Ref<engine::SceneObject> LeftHolster;
  engine::HumanBodyBones LeftHolsterParentBone = engine::HumanBodyBones::Spine;
  engine::Ref<engine::SceneObject> Shield;
  // Changing to it puts the weapon in hand away first rather than dropping it.
  bool PreferSwapping = false;
  bool IsDualWielding = false;
  // Slows the character down.
  bool IsHeavy = false;
  // The character takes no cover, climbs nothing and never lowers its arms with it.
  bool PreventCovers = false;
  bool PreventClimbing = false;
  bool PreventArmLowering = false;
  WeaponAiming Aiming = WeaponAiming::input;

  // The gun of the right item, else of the left one; null when neither carries one.
  Gun* gun() const;
  Melee* rightMelee() const;
  Melee* leftMelee() const;
  bool hasMelee() const { return rightMelee() != nullptr || leftMelee() != nullptr; }
  // No item in either hand: the unarmed description.
  bool isEmpty() const { return !RightItem && !LeftItem; }
  // Whether both name the same weapon: the same items in the same hands.
  bool IsTheSame(const WeaponDescription& other) const;

  static void Describe(engine::TypeBuilder<WeaponDescription>& t);
};

}  // namespace shooter

namespace engine {
template <>
struct EnumNames<shooter::WeaponAiming> {
  static constexpr std::array<EnumName, 3> values{{{0, "input"}, {1, "always"}, {2, "alwaysImmediateTurn"}}};
};
}  // namespace engine
