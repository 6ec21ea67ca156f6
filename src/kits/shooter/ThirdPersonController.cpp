/*
 * Gathers a driver's inputs and one-shot commands and passes them to the CharacterMotor on the
 * same object. The Input methods only record what was asked; ManualUpdate, called by the driver or
 * by OnUpdate, forwards it all, steps the motor and forgets the commands. Inputs such as movement
 * and fire stay as written.
 */
#include "kits/shooter/ThirdPersonController.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"

namespace shooter {

void ThirdPersonController::Describe(engine::TypeBuilder<ThirdPersonController, engine::Behaviour>& t) {
  t.Field("WaitForUpdateCall", &ThirdPersonController::WaitForUpdateCall);
}

// Starts from the motor's own targets, so a first step taken before any input does not turn the
// character toward the world's origin.
void ThirdPersonController::OnCreate() {
  if (const CharacterMotor* found = motor()) {
    BodyTargetInput = found->BodyTarget();
    AimTargetInput = found->AimTarget();
  }
}

CharacterMotor* ThirdPersonController::motor() const {
  return GetComponent<CharacterMotor>();
}

// An empty jump_ means a jump without a given angle, hence the separate jumpAsked_ flag. The later
// of the two overloads wins.
void ThirdPersonController::InputJump() {
  jumpAsked_ = true;
  jump_.reset();
}

void ThirdPersonController::InputJump(float angle) {
  jumpAsked_ = true;
  jump_ = angle;
}

void ThirdPersonController::InputCrouch() {
  crouch_ = true;
}

void ThirdPersonController::InputMelee() {
  melee_ = true;
}

void ThirdPersonController::InputTakeGrenade() {
  takeGrenade_ = true;
}

void ThirdPersonController::InputThrowGrenade() {
  throwGrenade_ = true;
}

void ThirdPersonController::InputReload() {
  reload_ = true;
}

// Equipping and unequipping cancel each other, so the last call before a step decides.
void ThirdPersonController::InputEquip(const WeaponDescription& weapon) {
  equip_ = weapon;
  unequip_ = false;
}

void ThirdPersonController::InputUnequip() {
  unequip_ = true;
  equip_.reset();
}

// Reloading or holding a grenade suspends the zoom while ZoomInput stays on, so aiming resumes by
// itself afterwards.
bool ThirdPersonController::IsZooming() const {
  const CharacterMotor* found = motor();
  if (!ZoomInput || found == nullptr || !found->IsAlive() || found->HasGrenadeInHand()) return false;
  const Gun* gun = found->ActiveGun();
  return gun != nullptr && !gun->IsReloading();
}

bool ThirdPersonController::IsScoping() const {
  if (!ScopeInput || !IsZooming()) return false;
  const Gun* gun = motor()->ActiveGun();
  return gun != nullptr && gun->Scope;
}

void ThirdPersonController::OnUpdate() {
  if (!WaitForUpdateCall) ManualUpdate();
}

void ThirdPersonController::ManualUpdate() {
  CharacterMotor* target = motor();
  if (target != nullptr) {
    // Weapon changes are handed over before aim and fire, and Step comes last because it acts on
    // all that was set before it.
    if (unequip_) target->InputUnequip();
    if (equip_) target->InputEquip(*equip_);
    target->SetMovement(MovementInput);
    target->SetBodyTarget(BodyTargetInput);
    target->SetAimTarget(AimTargetInput);
    target->InputFire(FireInput);
    target->InputAim(IsZooming());
    target->InputBlock(BlockInput);
    if (crouch_) target->InputCrouch();
    if (jumpAsked_) {
      if (jump_) {
        target->InputJump(*jump_);
      } else {
        target->InputJump();
      }
    }
    if (melee_) target->InputMelee();
    if (reload_) target->InputReload();
    if (takeGrenade_) target->InputTakeGrenade();
    if (throwGrenade_) target->InputThrowGrenade(GrenadeHorizontalAngleInput, GrenadeVerticalAngleInput);
    target->Step(sceneObject().world().time().deltaTime());
  }
  // Cleared even when there is no motor, so old commands do not fire once one is added.
  jump_.reset();
  jumpAsked_ = crouch_ = melee_ = takeGrenade_ = throwGrenade_ = reload_ = unequip_ = false;
  equip_.reset();
}

}  // namespace shooter
