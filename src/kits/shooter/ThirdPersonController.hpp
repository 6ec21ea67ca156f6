#pragma once

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/CharacterMovement.hpp"
#include "kits/shooter/WeaponDescription.hpp"

namespace shooter {

class CharacterMotor;

// Turns what a character is told to do into its motor's commands, one step a frame. Whoever drives
// the character (the player's input, a robot's brain, the autopilot) writes the inputs and gives
// the commands; the controller hands them to the motor on the same object and takes the step. With
// WaitForUpdateCall set it waits for the driver's ManualUpdate; otherwise it steps in its own update.
//
// The inputs hold until written again (a trigger stays pulled, a block stays up); the commands count
// for the next step only.
class ThirdPersonController : public engine::Behaviour {
 public:
  CharacterMovement MovementInput;
  // Where the body turns to, and where the weapons aim.
  glm::vec3 BodyTargetInput{0.0f};
  glm::vec3 AimTargetInput{0.0f};
  // Where a grenade goes when thrown: degrees, horizontal as HorizontalAngle, vertical up positive.
  float GrenadeHorizontalAngleInput = 0.0f;
  float GrenadeVerticalAngleInput = 0.0f;
  bool FireInput = false;
  bool ZoomInput = false;
  bool ScopeInput = false;
  bool BlockInput = false;
  bool WaitForUpdateCall = false;

  // --- Commands for the next step
  void InputJump();
  void InputJump(float angle);
  void InputCrouch();
  void InputMelee();
  void InputTakeGrenade();
  void InputThrowGrenade();
  void InputReload();
  void InputEquip(const WeaponDescription& weapon);
  void InputUnequip();

  // Aiming with a gun in hand: the zoom input is on and the character can use its gun.
  bool IsZooming() const;
  // Looking through the gun's scope: zooming, the scope input on, and the gun has one.
  bool IsScoping() const;

  // One step: the inputs and commands go to the motor, which acts on them.
  void ManualUpdate();

  static void Describe(engine::TypeBuilder<ThirdPersonController, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnUpdate() override;
  CharacterMotor* motor() const;

  std::optional<float> jump_;
  bool jumpAsked_ = false;
  bool crouch_ = false;
  bool melee_ = false;
  bool takeGrenade_ = false;
  bool throwGrenade_ = false;
  bool reload_ = false;
  std::optional<WeaponDescription> equip_;
  bool unequip_ = false;
};

}  // namespace shooter
