#pragma once

#include <cstdint>
#include <optional>

#include "engine/content/EventList.hpp"
#include "engine/content/TemplateRef.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"
#include "kits/shooter/CharacterMovement.hpp"
#include "kits/shooter/WeaponDescription.hpp"

namespace engine {
class Animator;
class PhysicsWorld;
}  // namespace engine

namespace shooter {

class CharacterHealth;
class CharacterInventory;
class Cover;
class Gun;
class Melee;

// The body of a character, player and robot alike: walks, runs, sprints, crouches and jumps on the
// physics of the engine (a capsule of `Radius` and `Height` standing on its object's position,
// swept against everything solid but the character itself, under gravity), turns towards its body
// target, takes cover by itself next to a Cover, and handles its weapons: the guns, blades and
// grenades of the weapon in hand, with recoil.
//
// It is driven by commands (set the movement, the targets, the trigger; crouch, jump, reload,
// melee, equip, grenades) given before each step; a step acts on the commands given since the last
// one and forgets them. A controller calls Step once a frame; in a frame nobody does, the motor takes
// a step by itself after the updates, with no commands, so that an idle character still falls and
// settles. The object carries a solid collider for others to run into and shoot at (and, for a body
// of its own, a kinematic Rigidbody, so that triggers notice it); its CharacterHealth (on it or
// below it) tells it when it dies, after which it does nothing but fall over.
class CharacterMotor : public engine::Behaviour {
 public:
  // Metres a second when walking (magnitude 0.5), running (1) and sprinting (above 1.1); a crouching
  // character goes no faster than CrouchSpeed.
  float WalkSpeed = 2.0f;
  float RunSpeed = 4.5f;
  float SprintSpeed = 6.5f;
  float CrouchSpeed = 1.8f;
  // Speed factors of slowed-down movement and of a heavy weapon.
  float SlowDownFactor = 0.6f;
  float HeavyFactor = 0.8f;
  // How quickly the velocity and the facing follow what is asked (smoothing rates).
  float Acceleration = 10.0f;
  float TurnSpeed = 8.0f;
  float JumpSpeed = 5.5f;
  float Gravity = 18.0f;
  float Radius = 0.35f;
  float Height = 1.8f;
  // A ledge up to this high is stepped onto; a slope is walked up while its ground can be stood on
  // (up to about 53 degrees), and anything steeper stops the character like a wall.
  float StepHeight = 0.3f;
  float CrouchHeight = 1.2f;
  // Height of the chest above the feet: where blades swing and grenades leave.
  float ChestHeight = 1.35f;
  // How far ahead IsFreeToMove looks.
  float FreeToMoveDistance = 0.5f;
  // Covers are taken within CoverDistance of the capsule and left beyond CoverExitDistance.
  bool TakesCovers = true;
  float CoverDistance = 0.4f;
  float CoverExitDistance = 0.8f;
  // How quickly the aim settles back after the recoil of a shot (a smoothing rate).
  float RecoilRecovery = 5.0f;
  // Shots go where the camera looks (the gun's ray of the frame, set by the player's input) rather
  // than from the muzzle to the aim target.
  bool FireFromCamera = false;
  engine::TemplateRef Grenade;
  int32_t GrenadeCount = 3;
  float ThrowSpeed = 12.0f;
  // Degrees a throw goes above the angle asked for.
  float ThrowLift = 15.0f;
  // Calls made each time the character puts its weapon away.
  engine::EventList Unequipped;

  // --- What the character is doing
  bool IsAlive() const;
  bool IsCrouching() const { return crouching_; }
  bool IsGrounded() const { return grounded_; }
  bool IsSprinting() const { return sprinting_; }
  bool IsInCover() const;
  // The cover taken, or null.
  Cover* cover() const;
  bool IsEquipped() const { return equipped_; }
  bool HasGrenadeInHand() const { return grenadeInHand_; }
  bool IsReloading() const;
  bool IsBlocking() const { return blocking_; }
  bool IsAiming() const { return aiming_; }
  bool IsFiringFromCamera() const { return FireFromCamera; }
  // The weapon in hand, or the one last in hand while unequipped (empty before the first).
  const WeaponDescription& Weapon() const { return weapon_; }
  // The weapon in hand; the empty (unarmed) description while unequipped.
  WeaponDescription ActiveWeapon() const;
  // The gun of the weapon in hand, or null.
  Gun* ActiveGun() const;
  // Degrees the last shots threw the aim, settling back to 0.
  float HorizontalRecoil() const { return horizontalRecoil_; }
  float VerticalRecoil() const { return verticalRecoil_; }
  glm::vec3 velocity() const { return velocity_; }
  glm::vec3 BodyTarget() const { return bodyTarget_; }
  glm::vec3 AimTarget() const { return aimTarget_; }
  float VerticalMeleeAngle() const { return verticalMeleeAngle_; }
  // Whether the capsule could move FreeToMoveDistance along `direction` (on the ground plane)
  // without running into anything.
  bool IsFreeToMove(glm::vec3 direction) const;
  CharacterHealth* health() const;

  // --- Commands for the next step
  void SetMovement(const CharacterMovement& movement);
  // The point the body turns to, and the point weapons aim at.
  void SetBodyTarget(glm::vec3 target);
  void SetAimTarget(glm::vec3 target);
  // The trigger held (fires as the gun allows), aiming, and a melee weapon's guard.
  void InputFire(bool fire) { fire_ = fire; }
  void InputAim(bool aim) { aiming_ = aim; }
  void InputBlock(bool block) { block_ = block; }
  void InputCrouch() { crouchAsked_ = true; }
  // Jumps straight up, or off towards a horizontal angle (degrees).
  void InputJump() { jumpAsked_ = kStraightUp; }
  void InputJump(float angle) { jumpAsked_ = angle; }
  void InputMelee() { meleeAsked_ = true; }
  void InputReload() { reloadAsked_ = true; }
  void InputTakeGrenade() { takeGrenadeAsked_ = true; }
  // Throws the grenade in hand towards a horizontal and a vertical angle (degrees, up positive).
  void InputThrowGrenade(float horizontalAngle, float verticalAngle);
  void CancelGrenade() { grenadeInHand_ = false; }
  // Degrees of the vertical angle a blade swings at (down positive, as the camera's).
  void InputVerticalMeleeAngle(float angle) { verticalMeleeAngle_ = angle; }
  // Takes a weapon in hand at once (the items of the one in hand go away), or puts it away.
  void InputEquip(const WeaponDescription& weapon);
  void InputUnequip();

  // One step of `deltaTime` seconds with the commands given since the last.
  void Step(float deltaTime);

  static void Describe(engine::TypeBuilder<CharacterMotor, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  static constexpr float kStraightUp = 1.0e9f;

  void OnLateUpdate() override;
  void OnDeathHandler();

  float SpeedFor(float magnitude) const;
  float currentHeight() const { return crouching_ ? CrouchHeight : Height; }
  void Face(float deltaTime);
  // Steps out of any living character it stands inside.
  void StandApart();
  void Move(float deltaTime);
  glm::vec3 Slide(glm::vec3 position, glm::vec3 delta) const;
  bool StepUp(glm::vec3& position, glm::vec3 delta) const;
  glm::vec3 Fall(glm::vec3 position, float deltaTime);
  // How far the ground lies below a grounded character (within the probe), and its normal.
  std::optional<float> GroundBelow(glm::vec3 position, glm::vec3& normal) const;
  std::optional<float> Sweep(glm::vec3 position, glm::vec3 direction, float distance,
                             glm::vec3* normal = nullptr) const;
  void UpdateCover();
  void UseWeapons(float deltaTime);
  void Swing(const Melee& melee);
  void Throw();
  void LieDown(float deltaTime);
  void ShowItems(const WeaponDescription& weapon, bool inHand);
  void AnnounceWeapon();
  void TellAnimator(engine::Animator& animator);
  void ForgetCommands();
  double now() const;

  engine::Ref<CharacterHealth> health_;
  engine::Ref<engine::Animator> animator_;
  engine::Subscription death_{*this};

  // The commands of the next step.
  CharacterMovement movement_;
  double movementHoldsUntil_ = 0.0;
  CharacterMovement heldMovement_;
  glm::vec3 bodyTarget_{0.0f};
  glm::vec3 aimTarget_{0.0f};
  bool hasBodyTarget_ = false;
  bool fire_ = false;
  bool aiming_ = false;
  bool block_ = false;
  bool crouchAsked_ = false;
  std::optional<float> jumpAsked_;
  bool meleeAsked_ = false;
  bool reloadAsked_ = false;
  bool takeGrenadeAsked_ = false;
  std::optional<glm::vec2> throwAsked_;
  float verticalMeleeAngle_ = 0.0f;

  // What it is doing.
  WeaponDescription weapon_;
  bool equipped_ = false;
  bool crouching_ = false;
  // Footfalls throw up a little dust, for drawing only.
  void KickUpDust(float deltaTime);

  bool grounded_ = false;
  float strideLeft_ = 0.0f;
  bool sprinting_ = false;
  bool blocking_ = false;
  bool grenadeInHand_ = false;
  engine::Ref<Cover> cover_;
  glm::vec3 velocity_{0.0f};
  float horizontalRecoil_ = 0.0f;
  float verticalRecoil_ = 0.0f;
  double meleeReadyAt_ = 0.0;
  double meleeStrikesAt_ = 0.0;
  engine::Ref<Melee> swinging_;
  bool dead_ = false;
  float lyingAngle_ = 0.0f;
  float deathYaw_ = 0.0f;
  int64_t lastStepFrame_ = -1;
  // What happened in this step, for the animation.
  bool fired_ = false;
  bool swung_ = false;
  bool threw_ = false;
  bool jumped_ = false;
  uint32_t hitsSeen_ = 0;
};

}  // namespace shooter
