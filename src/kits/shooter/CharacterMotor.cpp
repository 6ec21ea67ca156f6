/*
 * Drives a character's body one step at a time from the commands stored since the last step: it
 * turns the character, sweeps a capsule through the physics world, applies gravity and works the
 * weapon in hand. Step fixes the order: stance and cover, then facing, separation and movement,
 * then weapons, recoil and animation, with the commands cleared last. Move passes the horizontal
 * way through Slide, which may call StepUp, and hands the result to Fall. These parts share
 * grounded_, velocity_ and crouching_, which decide the capsule's height, whether ledges are
 * climbed and whether the character steers. Death arrives as an event and switches Step to a short
 * path that tips the body over.
 */
#include "kits/shooter/CharacterMotor.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/Characters.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/Covers.hpp"
#include "kits/shooter/Grenade.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/Melee.hpp"
#include "kits/shooter/Shot.hpp"
#include "kits/shooter/Util.hpp"

namespace shooter {
namespace {

// The gap kept between the capsule and what it stands on or runs into, so that the next sweep does
// not start touching it.
constexpr float kSkin = 0.02f;
// How far below its feet a standing character looks for the ground each step.
constexpr float kGroundProbe = 0.06f;
// A surface this steep or flatter (the y of its normal) is ground to stand on.
constexpr float kGroundNormalY = 0.6f;
// Time a dead body takes to tip through 90 degrees: 180 degrees a second, so a step of 0.02 s
// turns it by 3.6.
constexpr float kLieDownSeconds = 0.5f;

}  // namespace

// Only the tunable values are registered; the running state (velocity, cover, timers, the weapon
// in hand) is left out.
void CharacterMotor::Describe(engine::TypeBuilder<CharacterMotor, engine::Behaviour>& t) {
  t.Field("WalkSpeed", &CharacterMotor::WalkSpeed);
  t.Field("RunSpeed", &CharacterMotor::RunSpeed);
  t.Field("SprintSpeed", &CharacterMotor::SprintSpeed);
  t.Field("CrouchSpeed", &CharacterMotor::CrouchSpeed);
  t.Field("SlowDownFactor", &CharacterMotor::SlowDownFactor);
  t.Field("HeavyFactor", &CharacterMotor::HeavyFactor);
  t.Field("Acceleration", &CharacterMotor::Acceleration);
  t.Field("TurnSpeed", &CharacterMotor::TurnSpeed);
  t.Field("JumpSpeed", &CharacterMotor::JumpSpeed);
  t.Field("Gravity", &CharacterMotor::Gravity);
  t.Field("Radius", &CharacterMotor::Radius);
  t.Field("Height", &CharacterMotor::Height);
  t.Field("StepHeight", &CharacterMotor::StepHeight);
  t.Field("CrouchHeight", &CharacterMotor::CrouchHeight);
  t.Field("ChestHeight", &CharacterMotor::ChestHeight);
  t.Field("FreeToMoveDistance", &CharacterMotor::FreeToMoveDistance);
  t.Field("TakesCovers", &CharacterMotor::TakesCovers);
  t.Field("CoverDistance", &CharacterMotor::CoverDistance);
  t.Field("CoverExitDistance", &CharacterMotor::CoverExitDistance);
  t.Field("RecoilRecovery", &CharacterMotor::RecoilRecovery);
  t.Field("FireFromCamera", &CharacterMotor::FireFromCamera);
  t.Field("Grenade", &CharacterMotor::Grenade);
  t.Field("GrenadeCount", &CharacterMotor::GrenadeCount);
  t.Field("ThrowSpeed", &CharacterMotor::ThrowSpeed);
  t.Field("ThrowLift", &CharacterMotor::ThrowLift);
  t.Field("Unequipped", &CharacterMotor::Unequipped);
}

void CharacterMotor::OnCreate() {
  health_ = GetComponentInChildren<CharacterHealth>(engine::FindOptions{true});
  if (health_) {
    death_.Follow(health_->OnDead, &CharacterMotor::OnDeathHandler);
    // The subscription reports only a death still to come, so one that has already happened is
    // read here.
    dead_ = health_->IsDead();
  }
  animator_ = GetComponentInChildren<engine::Animator>(engine::FindOptions{true});
  // Until told otherwise it looks (and holds its gun) straight ahead at its chest's height.
  bodyTarget_ = aimTarget_ =
      transform().position() + engine::kUp * ChestHeight + transform().forward() * 10.0f;
}

void CharacterMotor::OnStart() {
  // Only the weapon in hand shows; the inventory's first choice is taken at the start.
  auto* inventory = GetComponent<CharacterInventory>();
  if (inventory == nullptr) return;
  for (const WeaponDescription& weapon : inventory->Weapons)
    ShowItems(weapon, false);
  // StartWeapon counts from 1: 2 picks Weapons[1], while 0, a negative number or one past the end
  // leaves the character unarmed.
  const int32_t start = inventory->StartWeapon;
  if (start >= 1 && static_cast<size_t>(start) <= inventory->Weapons.size() && !equipped_)
    InputEquip(inventory->Weapons[static_cast<size_t>(start) - 1]);
}

double CharacterMotor::now() const {
  return sceneObject().world().time().time();
}

CharacterHealth* CharacterMotor::health() const {
  return health_.Get();
}

bool CharacterMotor::IsAlive() const {
  return !dead_;
}

bool CharacterMotor::IsInCover() const {
  return static_cast<bool>(cover_);
}

Cover* CharacterMotor::cover() const {
  return cover_.Get();
}

bool CharacterMotor::IsReloading() const {
  const Gun* gun = ActiveGun();
  return gun != nullptr && gun->IsReloading();
}

WeaponDescription CharacterMotor::ActiveWeapon() const {
  // weapon_ keeps its value after the weapon is put away, so equipped_ decides whether it counts.
  return equipped_ ? weapon_ : WeaponDescription{};
}

Gun* CharacterMotor::ActiveGun() const {
  return equipped_ ? weapon_.gun() : nullptr;
}

// Runs inside the health's OnDead. The facing is kept in deathYaw_ because LieDown rebuilds the
// whole rotation from it, and the cover is dropped here because a dead step no longer reaches
// UpdateCover.
void CharacterMotor::OnDeathHandler() {
  dead_ = true;
  deathYaw_ = Util::HorizontalAngle(transform().forward());
  fire_ = false;
  grenadeInHand_ = false;
  cover_.Reset();
  // A rig that plays goes limp and falls by itself, pushed the way the last hit went.
  if (engine::Animator* animator = animator_.Get(); animator != nullptr && animator->controller) {
    const CharacterHealth* health = health_.Get();
    const glm::vec3 push = health != nullptr ? health->lastHit().direction * 1.5f : glm::vec3(0.0f);
    animator->GoLimp(velocity_, push);
  }
}

// --- Commands

void CharacterMotor::SetMovement(const CharacterMovement& movement) {
  movement_ = movement;
  // A movement with a MinDuration is also kept aside: given at 10.0 s with 0.5, it stands in until
  // 10.5 in steps whose own movement has no direction. A later movement with a direction takes
  // precedence but does not end the hold.
  if (movement.MinDuration > 0.0f) {
    heldMovement_ = movement;
    movementHoldsUntil_ = now() + movement.MinDuration;
  }
}

void CharacterMotor::SetBodyTarget(glm::vec3 target) {
  // A target with a NaN or infinite part is dropped and the previous one stays, so no bad number
  // reaches the rotation.
  if (!engine::IsFinite(target)) return;
  bodyTarget_ = target;
  // Until this is set Face does nothing, so the point chosen in OnCreate never turns the
  // character.
  hasBodyTarget_ = true;
}

void CharacterMotor::SetAimTarget(glm::vec3 target) {
  if (engine::IsFinite(target)) aimTarget_ = target;
}

void CharacterMotor::InputThrowGrenade(float horizontalAngle, float verticalAngle) {
  if (std::isfinite(horizontalAngle) && std::isfinite(verticalAngle))
    throwAsked_ = glm::vec2(horizontalAngle, verticalAngle);
}

// Changes weapon at once. The old items are hidden before the new ones are shown, so an object
// that both weapons share ends up visible. Swapping weapons does not raise Unequipped; only
// InputUnequip does.
void CharacterMotor::InputEquip(const WeaponDescription& weapon) {
  if (dead_) return;
  if (weapon.isEmpty()) {
    InputUnequip();
    return;
  }
  // Asking again for the weapon in hand must not announce it again, so a controller may repeat the
  // command every frame.
  if (equipped_ && weapon_.IsTheSame(weapon)) return;
  if (equipped_) ShowItems(weapon_, false);
  weapon_ = weapon;
  equipped_ = true;
  ShowItems(weapon_, true);
  AnnounceWeapon();
}

void CharacterMotor::InputUnequip() {
  if (!equipped_) return;
  ShowItems(weapon_, false);
  // Cleared before the event goes out, so that whatever it calls already finds the character
  // unarmed.
  equipped_ = false;
  Unequipped.Invoke();
}

// Hand items and holster objects are opposites: when a weapon's items are active its holster
// objects are not. Empty references are skipped.
void CharacterMotor::ShowItems(const WeaponDescription& weapon, bool inHand) {
  for (const auto* item : {&weapon.RightItem, &weapon.LeftItem, &weapon.Shield}) {
    if (engine::SceneObject* object = item->Get()) object->SetActive(inHand);
  }
  for (const auto* holster : {&weapon.RightHolster, &weapon.LeftHolster}) {
    if (engine::SceneObject* object = holster->Get()) object->SetActive(!inHand);
  }
}

// Raises one event per weapon: the gun's if it has one, otherwise that of the right blade, or of
// the left when there is no right one.
void CharacterMotor::AnnounceWeapon() {
  if (Gun* gun = weapon_.gun()) {
    gun->Equipped.Invoke();
  } else if (Melee* melee = weapon_.rightMelee() != nullptr ? weapon_.rightMelee() : weapon_.leftMelee()) {
    melee->Equipped.Invoke();
  }
}

// The trigger is cleared too, so continuous fire needs InputFire(true) before each step. Aiming,
// the guard, both targets, the melee angle and a held movement are not touched and last until they
// are changed.
void CharacterMotor::ForgetCommands() {
  movement_ = CharacterMovement{};
  fire_ = false;
  crouchAsked_ = false;
  jumpAsked_.reset();
  meleeAsked_ = false;
  reloadAsked_ = false;
  takeGrenadeAsked_ = false;
  throwAsked_.reset();
}

// --- Steps

void CharacterMotor::OnLateUpdate() {
  // Step records the frame it ran in, so this acts only when no controller has stepped the motor
  // in the current frame.
  if (lastStepFrame_ != sceneObject().world().time().frameCount())
    Step(sceneObject().world().time().deltaTime());
}

void CharacterMotor::Step(float deltaTime) {
  // Recorded before the early returns, so a step with no time in it still counts as this frame's
  // step.
  lastStepFrame_ = sceneObject().world().time().frameCount();
  // Written as a negated comparison so that NaN is turned away along with zero and negative times.
  if (!(deltaTime > 0.0f)) {
    ForgetCommands();
    return;
  }
  if (dead_) {
    movement_ = CharacterMovement{};
    jumpAsked_.reset();
    LieDown(deltaTime);
    // A dead body still goes through Move, so a character killed in the air comes down.
    Move(deltaTime);
    ForgetCommands();
    return;
  }
  // Set before anything sweeps, because currentHeight, and with it the capsule, depends on it.
  // UpdateCover then sees grounded_ and sprinting_ as the previous step left them, since Move has
  // not run yet.
  crouching_ = crouchAsked_;
  UpdateCover();
  Face(deltaTime);
  StandApart();
  Move(deltaTime);
  UseWeapons(deltaTime);
  KickUpDust(deltaTime);
  // The recoil settles after UseWeapons, so a shot's kick has already eased a little by the time
  // anyone reads it.
  horizontalRecoil_ = Util::Lerp(horizontalRecoil_, 0.0f, RecoilRecovery, deltaTime);
  verticalRecoil_ = Util::Lerp(verticalRecoil_, 0.0f, RecoilRecovery, deltaTime);
  if (engine::Animator* animator = animator_.Get()) TellAnimator(*animator);
  ForgetCommands();
}

// The parameters the character's animation plays from: how it moves (in its own frame), what it
// holds and does, and what just happened (as triggers).
void CharacterMotor::TellAnimator(engine::Animator& animator) {
  const glm::vec3 local = glm::inverse(transform().rotation()) * velocity_;
  animator.SetFloat("Speed", glm::length(Util::Flat(velocity_)));
  animator.SetFloat("VelocityX", local.x);
  animator.SetFloat("VelocityZ", local.z);
  animator.SetFloat("VelocityY", velocity_.y);
  animator.SetBool("Crouching", crouching_);
  animator.SetBool("Grounded", grounded_);
  animator.SetBool("InCover", IsInCover());
  animator.SetBool("Sprinting", sprinting_);
  Gun* gun = ActiveGun();
  const bool melee = equipped_ && weapon_.hasMelee();
  // 0 is no weapon, 1 a one-handed gun, 2 a two-handed gun and 3 a blade; a gun wins when the
  // weapon has both.
  animator.SetInteger("Weapon", gun != nullptr ? (gun->TwoHanded ? 2 : 1) : (melee ? 3 : 0));
  animator.SetBool("Reloading", gun != nullptr && gun->IsReloading());
  // A playback rate that suits a clip one second long: a reload of 2 s gives 0.5. Durations of
  // 0.05 s or less give 1, which avoids a division by zero.
  animator.SetFloat("ReloadSpeed",
                    gun != nullptr && gun->ReloadDuration > 0.05f ? 1.0f / gun->ReloadDuration : 1.0f);
  animator.SetBool("Blocking", blocking_);
  animator.SetBool("GrenadeInHand", grenadeInHand_);
  animator.SetFloat("Aim", gun != nullptr && !sprinting_ ? 1.0f : 0.0f);
  animator.SetFloat("SupportHand",
                    gun != nullptr && gun->TwoHanded && !gun->IsReloading() && !sprinting_ ? 1.0f : 0.0f);
  engine::Transform* held = nullptr;
  if (gun != nullptr) held = gun->Muzzle ? gun->Muzzle.Get() : &gun->transform();
  animator.SetAim(held, aimTarget_);
  animator.SetSupportGrip(gun != nullptr && gun->TwoHanded ? gun->SupportGrip.Get() : nullptr);
  // Comparing counts makes several hits between two steps a single reaction, with the direction of
  // the last one.
  if (const CharacterHealth* health = health_.Get(); health != nullptr && health->hitCount() != hitsSeen_) {
    hitsSeen_ = health->hitCount();
    // Where the hit came from, in the character's frame (x right, z forward).
    const glm::vec3 from = -(glm::inverse(transform().rotation()) * health->lastHit().direction);
    const glm::vec3 flat = Util::Flat(from);
    // A hit from straight above or below has no horizontal part to normalize, so it plays as one
    // from the front.
    const glm::vec3 side = glm::length(flat) > 1e-3f ? glm::normalize(flat) : engine::kForward;
    animator.SetFloat("HitX", side.x);
    animator.SetFloat("HitZ", side.z);
    animator.SetTrigger("Hit");
  }
  if (fired_) animator.SetTrigger("Fire");
  if (swung_) animator.SetTrigger("Melee");
  if (threw_) animator.SetTrigger("Throw");
  if (jumped_) animator.SetTrigger("Jump");
  // Cleared once told, so that each action sets its trigger a single time.
  fired_ = swung_ = threw_ = jumped_ = false;
}

void CharacterMotor::KickUpDust(float deltaTime) {
  engine::EffectSystem* effects = sceneObject().world().GetSubsystem<engine::EffectSystem>();
  if (effects == nullptr || !effects->simulating()) return;
  const float speed = glm::length(Util::Flat(velocity_));
  if (!grounded_ || !(speed > WalkSpeed * 0.9f)) {
    // Standing still, slowing down or leaving the ground resets the stride, so the first quick
    // step afterwards raises dust at once.
    strideLeft_ = 0.0f;
    return;
  }
  strideLeft_ -= speed * deltaTime;
  if (strideLeft_ > 0.0f) return;
  // A footfall each half stride, a stride being about the character's height.
  strideLeft_ += std::max(Height, 0.5f) * 0.5f;
  const bool running = speed > RunSpeed * 0.9f;
  effects->Emit(engine::ParticleKind::Dust, transform().position() + engine::kUp * 0.05f, engine::kUp,
                running ? 3 : 2, running ? 0.55f : 0.4f, {0.72f, 0.68f, 0.6f, 0.8f});
}

float CharacterMotor::SpeedFor(float magnitude) const {
  if (!(magnitude > 0.0f)) return 0.0f;
  if (magnitude > 1.1f) return SprintSpeed;
  if (magnitude >= 1.0f) return RunSpeed;
  if (magnitude >= 0.5f) return WalkSpeed + (RunSpeed - WalkSpeed) * (magnitude - 0.5f) / 0.5f;
  return WalkSpeed * magnitude / 0.5f;
}

void CharacterMotor::Face(float deltaTime) {
  if (!hasBodyTarget_) return;
  const glm::vec3 toward = Util::Flat(bodyTarget_ - transform().position());
  // A target less than 1 cm away on the ground plane gives no usable direction, so the facing
  // stays.
  if (glm::dot(toward, toward) < 1e-4f) return;
  const float current = Util::HorizontalAngle(transform().forward());
  const float wanted = Util::HorizontalAngle(toward);
  const float turn = Util::DeltaAngle(current, wanted);
  if (std::abs(turn) < 0.01f) return;
  const bool immediate = equipped_ && weapon_.Aiming == WeaponAiming::alwaysImmediateTurn;
  const float yaw = immediate ? wanted : current + turn * Util::SmoothingFraction(TurnSpeed, deltaTime);
  transform().SetRotation(engine::Euler(0.0f, yaw, 0.0f));
}

// Two characters made at one spot (two robots of one drop, a spawn point still taken) start inside
// each other, where each one's capsule holds the other up for good: each steps out of the other by
// half of what they overlap, straight away from it (a way of its own when they stand exactly as one).
void CharacterMotor::StandApart() {
  const glm::vec3 position = transform().position();
  glm::vec3 shift{0.0f};
  for (const CharacterHealth* other : sceneObject().world().Get<Characters>().Living()) {
    const auto* motor = other->transform().root().sceneObject().GetComponent<CharacterMotor>();
    if (motor == nullptr || motor == this) continue;
    const glm::vec3 there = motor->transform().position();
    // Characters whose heights do not overlap, such as one standing on a roof above the other, are
    // left alone.
    if (there.y >= position.y + currentHeight() || position.y >= there.y + motor->currentHeight()) continue;
    glm::vec3 away = Util::Flat(position - there);
    const float gap = glm::length(away);
    const float overlap = Radius + motor->Radius - gap;
    if (overlap <= 0.0f) continue;
    away = gap > 1e-4f ? away / gap
                       : Util::HorizontalVector(sceneObject().world().random().Range(-180.0f, 180.0f));
    // With both radii 0.35 and 0.5 m between them, the overlap is 0.2 and this one moves 0.12. The
    // other sees the smaller overlap in its own step. Shifts from several neighbours add up and
    // are applied together.
    shift += away * (overlap * 0.5f + kSkin);
  }
  if (shift != glm::vec3(0.0f) && engine::IsFinite(shift)) transform().SetPosition(position + shift);
}

void CharacterMotor::Move(float deltaTime) {
  CharacterMovement movement = movement_;
  if (now() < movementHoldsUntil_ && glm::length(movement.Direction) < 1e-4f) movement = heldMovement_;
  glm::vec3 direction = Util::Flat(movement.Direction);
  const float length = glm::length(direction);
  if (!std::isfinite(length)) direction = glm::vec3(0.0f);
  // Only longer directions are shortened; one below 1 stays as it is and lowers the speed in
  // proportion.
  if (length > 1.0f) direction /= length;
  float speed = SpeedFor(movement.Magnitude);
  sprinting_ = movement.Magnitude > 1.1f && length > 1e-3f && !crouching_;
  // The crouch limit comes before the factors, so they still slow a crouching character: a run of
  // 4.5 becomes 1.8, then 1.08 when slowed down, then 0.864 with a heavy weapon.
  if (crouching_) speed = std::min(speed, CrouchSpeed);
  if (movement.IsSlowedDown) speed *= SlowDownFactor;
  if (equipped_ && weapon_.IsHeavy) speed *= HeavyFactor;

  glm::vec3 horizontal = Util::Flat(velocity_);
  // In the air the horizontal velocity is left as it was, so a jump cannot be steered once it has
  // begun.
  if (grounded_) horizontal = Util::Lerp(horizontal, direction * speed, Acceleration, deltaTime);
  if (jumpAsked_ && grounded_ && !crouching_) {
    velocity_.y = JumpSpeed;
    // Cleared before Slide runs, so the character does not step up a ledge in the step in which it
    // jumps.
    grounded_ = false;
    jumped_ = true;
    // An angled jump replaces the direction of travel and goes at RunSpeed at least, even from
    // standing.
    if (*jumpAsked_ != kStraightUp)
      horizontal = Util::HorizontalVector(*jumpAsked_) * std::max(glm::length(horizontal), RunSpeed);
  }
  velocity_ = {horizontal.x, velocity_.y, horizontal.z};

  const glm::vec3 start = transform().position();
  glm::vec3 position = Slide(start, horizontal * deltaTime);
  position = Fall(position, deltaTime);
  if (position != start && engine::IsFinite(position)) transform().SetPosition(position);
}

// Returns how far the capsule can go before something stops it, or nothing when the whole distance
// is free; `normal` is written only on a hit. The sweep looks a skin further than asked and takes
// the skin off the result, so a wall met at 0.50 leaves 0.48.
std::optional<float> CharacterMotor::Sweep(glm::vec3 position, glm::vec3 direction, float distance,
                                           glm::vec3* normal) const {
  // Keeps the capsule's upper sphere from sinking below the lower one when the height is small:
  // with a Radius of 0.35 the least height is 0.72.
  const float height = std::max(currentHeight(), 2.0f * Radius + kSkin);
  const glm::vec3 bottom = position + engine::kUp * (Radius + kSkin);
  const glm::vec3 top = position + engine::kUp * std::max(Radius + kSkin, height - Radius);
  const auto hit = sceneObject().world().Get<engine::PhysicsWorld>().CapsuleSweep(
      bottom, top, Radius, direction, distance + kSkin, &transform().root().sceneObject());
  if (!hit) return std::nullopt;
  if (normal != nullptr) *normal = hit->normal;
  return std::max(0.0f, hit->distance - kSkin);
}

glm::vec3 CharacterMotor::Slide(glm::vec3 position, glm::vec3 delta) const {
  // Up to three legs: into a wall, along it, and along the next one in a corner. On the ground, a
  // slope that can be stood on takes the rest of the way up along it, and a low ledge is stepped on.
  for (int leg = 0; leg < 3; ++leg) {
    const float length = glm::length(delta);
    if (!(length > 1e-5f)) break;
    const glm::vec3 direction = delta / length;
    glm::vec3 normal{0.0f};
    const std::optional<float> free = Sweep(position, direction, length, &normal);
    if (!free) return position + delta;
    const float travel = std::min(*free, length);
    position += direction * travel;
    const glm::vec3 left = direction * (length - travel);
    if (grounded_ && normal.y >= kGroundNormalY) {
      const glm::vec3 along = left - normal * glm::dot(left, normal);
      const float alongLength = glm::length(along);
      if (!(alongLength > 1e-6f)) break;
      // Projecting onto the slope shortens the rest of the way; scaling it back to its old length
      // keeps the speed uphill.
      delta = along * (glm::length(left) / alongLength);
      continue;
    }
    if (grounded_ && StepUp(position, left)) break;
    // Only the horizontal part of the normal is used, so a steep face turns the motion sideways
    // and never lifts the character. A surface without such a part ends the slide.
    const glm::vec3 wall = Util::Flat(normal);
    if (glm::dot(wall, wall) < 1e-6f) break;
    const glm::vec3 across = glm::normalize(wall);
    // Removes the part that runs into the wall: (1, 0, 1) left over against a normal of (-1, 0, 0)
    // becomes (0, 0, 1).
    delta = left - across * glm::dot(left, across);
  }
  return position;
}

// Up by StepHeight (or the room there is), across, and down onto what lies there. Nothing changes
// when the way is still blocked up there or there is no ground to stand on higher than before. It
// goes across by at least the radius, so that the rounded feet come down on the ledge, not its edge.
bool CharacterMotor::StepUp(glm::vec3& position, glm::vec3 delta) const {
  const glm::vec3 flat = Util::Flat(delta);
  const float asked = glm::length(flat);
  if (!(StepHeight > 0.0f) || !(asked > 1e-5f)) return false;
  const std::optional<float> room = Sweep(position, engine::kUp, StepHeight);
  const float lift = room ? *room : StepHeight;
  const glm::vec3 direction = flat / asked;
  const glm::vec3 raised = position + engine::kUp * lift;
  const float length = std::max(asked, Radius);
  const std::optional<float> ahead = Sweep(raised, direction, length);
  const float travel = ahead ? std::min(*ahead, length) : length;
  if (!(travel > 1e-4f)) return false;
  const glm::vec3 across = raised + direction * travel;
  glm::vec3 normal{0.0f};
  // Looks down only as far as the lift went up, so ground lower than the start is not found. For a
  // ledge of 0.2 and a lift of 0.3 it finds 0.1, and the character lands 0.2 higher.
  const std::optional<float> below = Sweep(across, -engine::kUp, lift, &normal);
  if (!below || normal.y < kGroundNormalY) return false;
  const glm::vec3 landed = across - engine::kUp * *below;
  if (!(landed.y > position.y + 1e-3f)) return false;
  // The caller's position is written only here, after the checks have passed, so a refused step
  // leaves it alone.
  position = landed;
  return true;
}

glm::vec3 CharacterMotor::Fall(glm::vec3 position, float deltaTime) {
  if (grounded_ && velocity_.y <= 0.0f) {
    // Still on the ground: follow it down a step or a slope, or start falling off an edge.
    glm::vec3 normal{0.0f};
    const std::optional<float> below = GroundBelow(position, normal);
    if (below && normal.y >= kGroundNormalY) {
      // Follows the ground down by at most kGroundProbe, 0.06 m a step; a deeper drop clears
      // grounded_ and gravity takes over in this same step.
      position.y -= *below;
      velocity_.y = 0.0f;
      return position;
    }
    grounded_ = false;
  }
  velocity_.y -= Gravity * deltaTime;
  const float drop = velocity_.y * deltaTime;
  if (drop < 0.0f) {
    glm::vec3 normal{0.0f};
    const std::optional<float> below = Sweep(position, -engine::kUp, -drop, &normal);
    if (below) {
      position.y -= *below;
      // Something too steep to stand on stops the drop for this step, but the character stays
      // airborne and can neither jump nor steer.
      if (normal.y >= kGroundNormalY) {
        grounded_ = true;
        velocity_.y = 0.0f;
      }
      return position;
    }
  } else if (drop > 0.0f) {
    const std::optional<float> above = Sweep(position, engine::kUp, drop);
    if (above) {
      position.y += *above;
      // Hitting a ceiling ends the rise at once, so the fall begins in the next step.
      velocity_.y = 0.0f;
      return position;
    }
  }
  position.y += drop;
  return position;
}

std::optional<float> CharacterMotor::GroundBelow(glm::vec3 position, glm::vec3& normal) const {
  // A ray from the centre of the lower sphere finds ordinary ground for a fraction of what a sweep
  // ending on it costs; the sweep still settles what the ray cannot see, such as a ledge the
  // capsule rests on by its rim.
  const float lift = Radius + kSkin;
  // The ray is long enough to reach the steepest ground that can be stood on: 0.37 / 0.6 + 0.06,
  // about 0.68 m, with the default Radius.
  const auto ray = sceneObject().world().Get<engine::PhysicsWorld>().Raycast(
      position + engine::kUp * lift, -engine::kUp, lift / kGroundNormalY + kGroundProbe,
      engine::QueryTriggers::Ignore, &transform().root().sceneObject());
  if (ray && ray->normal.y >= kGroundNormalY) {
    // Where the sphere, kept a skin away from the ground's plane, comes to rest.
    const float drop = ray->distance - lift / ray->normal.y;
    if (drop <= kGroundProbe) {
      normal = ray->normal;
      return std::max(0.0f, drop);
    }
  }
  return Sweep(position, -engine::kUp, kGroundProbe, &normal);
}

// Sweeps the capsule at its present height without trying StepUp, so a low ledge counts as in the
// way. A direction with no horizontal part counts as free.
bool CharacterMotor::IsFreeToMove(glm::vec3 direction) const {
  const glm::vec3 flat = Util::Flat(direction);
  const float length = glm::length(flat);
  if (!(length > 1e-6f)) return true;
  return !Sweep(transform().position(), flat / length, FreeToMoveDistance).has_value();
}

void CharacterMotor::UpdateCover() {
  const bool allowed = TakesCovers && grounded_ && !sprinting_ && !(equipped_ && weapon_.PreventCovers);
  Covers* covers = sceneObject().world().GetSubsystem<Covers>();
  if (!allowed || covers == nullptr || covers->count() == 0) {
    cover_.Reset();
    return;
  }
  const glm::vec3 position = transform().position();
  if (Cover* taken = cover_.Get()) {
    const float gap = glm::length(Util::Flat(taken->ClosestPoint(position) - position)) - Radius;
    // A taken cover is kept until the capsule is more than CoverExitDistance away, even if another
    // is nearer. Leaving later than taking (0.8 against 0.4) stops the cover from flickering at
    // the edge.
    if (gap <= CoverExitDistance) return;
    cover_.Reset();
  }
  cover_ = covers->Nearest(position, Radius + CoverDistance);
}

// --- Weapons

void CharacterMotor::UseWeapons(float deltaTime) {
  (void)deltaTime;
  Gun* gun = ActiveGun();
  if (gun != nullptr && reloadAsked_) gun->Reload();
  if (gun != nullptr && fire_ && !grenadeInHand_ && !sprinting_) {
    // Pulling the trigger on an empty gun starts a reload instead of a shot.
    if (!gun->IsReloading() && gun->LoadedBullets == 0) {
      gun->Reload();
    } else if (gun->Fire(aimTarget_, sceneObject())) {
      fired_ = true;
      verticalRecoil_ += gun->RecoilUp;
      horizontalRecoil_ += sceneObject().world().random().Range(-gun->RecoilSide, gun->RecoilSide);
    }
  }

  Melee* melee = nullptr;
  if (equipped_) melee = weapon_.rightMelee() != nullptr ? weapon_.rightMelee() : weapon_.leftMelee();
  blocking_ = block_ && melee != nullptr;
  // A swing has two times, both counted from its start: with a HitDelay of 0.2 and a Cooldown of
  // 0.6, one begun at 5.0 strikes at 5.2 and the next may begin at 5.6. Since dead steps skip
  // UseWeapons, a swing still waiting at death never lands.
  if (meleeAsked_ && melee != nullptr && now() + engine::Time::kTolerance >= meleeReadyAt_) {
    swinging_ = *melee;
    swung_ = true;
    meleeStrikesAt_ = now() + std::max(0.0f, melee->HitDelay);
    meleeReadyAt_ = now() + std::max(0.0f, melee->Cooldown);
  }
  if (const Melee* swing = swinging_.Get();
      swing != nullptr && now() + engine::Time::kTolerance >= meleeStrikesAt_) {
    // Reset before striking, so that one swing strikes once.
    swinging_.Reset();
    Swing(*swing);
  }

  // Taking comes before throwing, so both commands given for one step throw at once. A throw
  // without a grenade in hand is forgotten at the end of the step.
  if (takeGrenadeAsked_ && !grenadeInHand_ && GrenadeCount > 0 && Grenade.assigned()) grenadeInHand_ = true;
  if (throwAsked_ && grenadeInHand_) Throw();
}

void CharacterMotor::Swing(const Melee& melee) {
  const float yaw = Util::HorizontalAngle(transform().forward());
  Shot shot;
  shot.origin = transform().position() + engine::kUp * ChestHeight;
  shot.direction = engine::Euler(verticalMeleeAngle_, yaw, 0.0f) * engine::kForward;
  // The blow starts at the capsule's axis, so the radius is added to make Distance count from the
  // body's surface.
  shot.distance = melee.Distance + Radius;
  shot.hit.damage = melee.Damage;
  shot.hit.attacker = transform().root().sceneObject();
  shot.shooter = transform().root().sceneObject();
  shot.Fire(sceneObject().world());
}

// Needs throwAsked_ to be set and a grenade in hand, which UseWeapons checks. The count drops only
// here, so cancelling a grenade costs nothing.
void CharacterMotor::Throw() {
  const glm::vec2 angles = *throwAsked_;
  grenadeInHand_ = false;
  threw_ = true;
  --GrenadeCount;
  // An angle of 10 asked for leaves at 25 with the default lift; 75 would give 90 and is held to
  // 80, so a throw keeps some forward motion.
  const float lift = glm::radians(std::clamp(angles.y + ThrowLift, -45.0f, 80.0f));
  const glm::vec3 ahead = Util::HorizontalVector(angles.x);
  const glm::vec3 direction = ahead * std::cos(lift) + engine::kUp * std::sin(lift);
  // Starts 0.3 m beyond the capsule's surface, so the grenade does not appear inside its thrower.
  const glm::vec3 from = transform().position() + engine::kUp * ChestHeight + ahead * (Radius + 0.3f);
  engine::SceneObject& thrown = Grenade.Instantiate(from, engine::Euler(0.0f, angles.x, 0.0f));
  if (auto* grenade = thrown.GetComponent<shooter::Grenade>())
    grenade->Thrower = transform().root().sceneObject();
  if (auto* body = thrown.GetComponent<engine::Rigidbody>()) body->SetVelocity(direction * ThrowSpeed);
}

void CharacterMotor::LieDown(float deltaTime) {
  // The capsule tips over as a whole, rig or none, so what a dead body blocks does not depend on how
  // it is drawn; a ragdoll poses the bones in the world, whatever the root does.
  if (lyingAngle_ >= 90.0f) return;
  // Capped at 90, where the check above ends the turning, so a long step cannot tip the body too
  // far.
  lyingAngle_ = std::min(90.0f, lyingAngle_ + 90.0f * deltaTime / kLieDownSeconds);
  transform().SetRotation(engine::Euler(lyingAngle_, deathYaw_, 0.0f));
}

}  // namespace shooter
