/*
 * Copies the picture of the weapon in the motor's hand to an Image each late update, then switches
 * that Image on or off. A gun is looked at before a blade, and the right blade before the left. A
 * weapon that is not of the game's own type is reported, and the Image stays as it was.
 */
#include "game/ThisGame/player/KX_GunIcon.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/player/KX_Gun.hpp"
#include "game/ThisGame/player/KX_Melee.hpp"

void KX_GunIcon::Describe(engine::TypeBuilder<KX_GunIcon, engine::Behaviour>& t) {
  t.Field("Motor", &KX_GunIcon::Motor);
  t.Field("HideWhenDead", &KX_GunIcon::HideWhenDead);
  t.Field("HideWhenNone", &KX_GunIcon::HideWhenNone);
}

void KX_GunIcon::OnCreate() {
  _Image = GetComponent<engine::Image>();
  if (!_Image)
    engine::Log::Error("KX_GunIcon on " + sceneObject().name() + " finds no Image to show the weapon on");
}

void KX_GunIcon::ReportForeign(const engine::SceneObject& item, const char* expected) {
  // Compared with the last item reported, so a weapon held frame after frame logs a single line.
  if (reported_.Get() == &item) return;
  reported_ = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject&>(item));
  engine::Log::Error("KX_GunIcon on " + sceneObject().name() + ": the weapon " + item.name() + " is not a " +
                     expected + "; its icon is not shown");
}

void KX_GunIcon::OnLateUpdate() {
  shooter::CharacterMotor* motor = Motor.Get();
  engine::Image* image = _Image.Get();
  if (motor == nullptr || image == nullptr) return;
  const shooter::WeaponDescription& weapon = motor->Weapon();

  shooter::Gun* held = motor->IsEquipped() ? weapon.gun() : nullptr;
  const KX_Gun* gun = dynamic_cast<const KX_Gun*>(held);
  if (held != nullptr && gun == nullptr) {
    ReportForeign(held->sceneObject(), "KX_Gun");
    return;
  }
  if (gun != nullptr) {
    image->picture = gun->Icon;
  } else if (shooter::Melee* blade =
                 weapon.rightMelee() != nullptr ? weapon.rightMelee() : weapon.leftMelee()) {
    const auto* melee = dynamic_cast<const KX_Melee*>(blade);
    if (melee == nullptr) {
      ReportForeign(blade->sceneObject(), "KX_Melee");
      return;
    }
    image->picture = melee->Icon;
  }

  // Both conditions must hold. A living character with empty hands shows the Image only if
  // HideWhenNone is off, and the picture is then the last one set, as neither branch above has
  // replaced it.
  const bool shown =
      (motor->IsAlive() || !HideWhenDead) && (gun != nullptr || weapon.hasMelee() || !HideWhenNone);
  if (image->enabled() != shown) image->SetEnabled(shown);
}
