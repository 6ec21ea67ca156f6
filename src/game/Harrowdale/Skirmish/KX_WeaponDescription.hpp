#pragma once

#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/TypeOf.hpp"
#include "kits/shooter/WeaponDescription.hpp"

namespace engine {
class SceneObject;
}

namespace Harrowdale::Skirmish {

// One weapon of a weapon set, as the kit describes a weapon: the items in either hand, where they
// hang while put away, a shield and the handling flags. Carried as data.
struct KX_WeaponDescription {
  engine::Ref<engine::SceneObject> RightItem;
  engine::Ref<engine::SceneObject> LeftItem;
  engine::Ref<engine::SceneObject> RightHolster;
  engine::HumanBodyBones RightHolsterParentBone = engine::HumanBodyBones::Spine;
  engine::Ref<engine::SceneObject> LeftHolster;
  engine::HumanBodyBones LeftHolsterParentBone = engine::HumanBodyBones::Spine;
  engine::Ref<engine::SceneObject> Shield;
  bool PreferSwapping = false;
  bool IsDualWielding = false;
  bool IsHeavy = false;
  bool PreventCovers = false;
  bool PreventClimbing = false;
  bool PreventArmLowering = false;
  shooter::WeaponAiming Aiming = shooter::WeaponAiming::input;

  static void Describe(engine::TypeBuilder<KX_WeaponDescription>& t);
};

}  // namespace Harrowdale::Skirmish
