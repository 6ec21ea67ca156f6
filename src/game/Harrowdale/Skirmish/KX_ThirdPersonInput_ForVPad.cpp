/*
 * Reads the player's input once a frame and writes it into the controller and the motor, which
 * then move the character. The order of the steps carries the data: the camera turns first, the
 * targets are taken from the turned camera, the movement takes its forward direction from the body
 * target, and the controller's manual update comes last and works on the finished set. The
 * controller's input fields are the shared state, so a step that reads a field written further
 * down sees the value of the frame before.
 */
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"

#include <array>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UIOrder.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "kits/shooter/Util.hpp"
#include "kits/touch/Input.hpp"

namespace Harrowdale::Skirmish {
namespace {

using shooter::Util;
using touch::Input;

// The smallest positive single-precision value: below it a stick axis counts as not pushed.
constexpr float kSmallest = 1.4e-45f;
// The margin of the cover's side tests, in degrees.
constexpr float kCoverSideMargin = 45.0f;
// The rate at which the free-to-move factors follow the walls around the character.
constexpr float kMoveIntensityRate = 4.0f;
// The digit keys in the order they are tested: 1 to 9, then 0.
constexpr std::array<int, 10> kDigitKeys{49, 50, 51, 52, 53, 54, 55, 56, 57, 48};

}  // namespace

void KX_ThirdPersonInput_ForVPad::Describe(
    engine::TypeBuilder<KX_ThirdPersonInput_ForVPad, engine::Behaviour>& t) {
  t.Field("AutoRotateCamera", &KX_ThirdPersonInput_ForVPad::AutoRotateCamera);
  t.Field("AutoRotateMultiplier", &KX_ThirdPersonInput_ForVPad::AutoRotateMultiplier);
  t.Field("RunWithoutInput", &KX_ThirdPersonInput_ForVPad::RunWithoutInput);
  t.Field("StartRunningAt", &KX_ThirdPersonInput_ForVPad::StartRunningAt);
  t.Field("FastMovement", &KX_ThirdPersonInput_ForVPad::FastMovement);
  t.Field("WalkWhenZooming", &KX_ThirdPersonInput_ForVPad::WalkWhenZooming);
  t.Field("CameraOverride", &KX_ThirdPersonInput_ForVPad::CameraOverride);
  t.Field("HorizontalRotateSpeed", &KX_ThirdPersonInput_ForVPad::HorizontalRotateSpeed);
  t.Field("VerticalRotateSpeed", &KX_ThirdPersonInput_ForVPad::VerticalRotateSpeed);
  t.Field("ZoomRotateMultiplier", &KX_ThirdPersonInput_ForVPad::ZoomRotateMultiplier);
  t.Field("RotateWhenUnlocked", &KX_ThirdPersonInput_ForVPad::RotateWhenUnlocked);
  t.Field("Disabler", &KX_ThirdPersonInput_ForVPad::Disabler);
}

void KX_ThirdPersonInput_ForVPad::OnCreate() {
  _controller = GetComponent<shooter::ThirdPersonController>();
  _motor = GetComponent<shooter::CharacterMotor>();
  // The inventory is optional: without it the weapon keys can still unequip but select nothing.
  _inventory = GetComponent<shooter::CharacterInventory>();
  if (!_controller || !_motor) {
    engine::Log::Error(
        "KX_ThirdPersonInput_ForVPad on " + sceneObject().name() +
        " needs a ThirdPersonController and a CharacterMotor on its object; it drives nothing");
  }
  // Pairs with the ManualUpdate call that ends OnUpdate: the controller is to act after the inputs
  // are written, not at a moment of its own.
  if (_controller) _controller->WaitForUpdateCall = true;
}

void KX_ThirdPersonInput_ForVPad::OnUpdate() {
  // Returning here also skips ManualUpdate, and the input fields keep their last values until the
  // input runs again.
  if (const engine::SceneObject* disabler = Disabler.Get(); disabler != nullptr && disabler->activeSelf())
    return;
  if (!_controller || !_motor) return;
  // A modal screen over the level (an ad) owns the input, as Disabler would.
  if (engine::UIOrder::Beneath(sceneObject())) return;
  UpdateCamera();
  UpdateTarget();
  UpdateMovement();
  UpdateWeapons();
  UpdateReload();
  UpdateAttack();
  UpdateGrenade();
  UpdateCrouching();
  UpdateJumping();
  _controller->ManualUpdate();
}

// The override wins. Otherwise the component is looked up again just when the main camera changes,
// so it must already be on the camera when that camera is first seen; a camera without one gives
// null, which the callers accept.
shooter::ThirdPersonCamera* KX_ThirdPersonInput_ForVPad::Camera() {
  if (CameraOverride) return CameraOverride.Get();
  engine::Camera* main = Util::MainCamera();
  if (main != _cachedCameraOwner.Get()) {
    _cachedCameraOwner = main;
    _cachedCamera = main != nullptr ? main->GetComponent<shooter::ThirdPersonCamera>() : nullptr;
  }
  return _cachedCamera.Get();
}

// --- Camera and targeting

void KX_ThirdPersonInput_ForVPad::UpdateCamera() {
  shooter::ThirdPersonCamera* camera = Camera();
  if (camera == nullptr) return;
  if (Input::CursorLocked() || RotateWhenUnlocked) {
    float scale = 1.0f;
    if (_motor) {
      const shooter::Gun* gun = _motor->ActiveWeapon().gun();
      // Scoping is tested before zooming, so the gun's own field of view takes precedence. With a
      // multiplier of 1, a gun view of 20 and a state view of 60, the scale is 1 - 20/60, about
      // 0.67; equal views give 0 and no turning.
      if (_controller->IsScoping() && gun != nullptr) {
        scale = ZoomRotateMultiplier * (1.0f - gun->ZoomFieldOfView / camera->StateFieldOfView());
      } else if (_controller->IsZooming()) {
        scale = ZoomRotateMultiplier * (1.0f - camera->ZoomFieldOfView / camera->StateFieldOfView());
      }
    }
    float horizontal = Input::GetAxis("Mouse X");
    // The magnitude the movement step wrote last frame: it runs after this one.
    if (AutoRotateCamera)
      horizontal +=
          Input::GetAxis("Horizontal") * (AutoRotateMultiplier * _controller->MovementInput.Magnitude);
    camera->HorizontalAngle += scale * (horizontal * HorizontalRotateSpeed);
    camera->VerticalAngle -= scale * (Input::GetAxis("Mouse Y") * VerticalRotateSpeed);
    camera->UpdatePosition();
  }
  // Recoil is applied even when the cursor is free and the angles above were left alone. The
  // position is updated again because UpdateTarget reads the camera's transform next.
  camera->HorizontalRecoil = _motor->HorizontalRecoil();
  camera->VerticalRecoil = _motor->VerticalRecoil();
  camera->UpdatePosition();
  _motor->InputVerticalMeleeAngle(camera->VerticalAngle);
}

void KX_ThirdPersonInput_ForVPad::UpdateTarget() {
  if (!_controller) return;
  shooter::ThirdPersonCamera* camera = Camera();
  if (camera == nullptr) return;
  const glm::vec3 from = camera->transform().position();
  const glm::vec3 body = camera->CalculateAimTarget(false);
  // The aim point is cut short at static geometry, while the body target keeps the uncut point;
  // movement and jumps take their direction from the latter.
  const glm::vec3 aim = Util::GetClosestStaticHit(from, body);
  if (_motor->IsFiringFromCamera()) {
    if (shooter::Gun* gun = _motor->ActiveWeapon().gun())
      gun->SetupRayCast(from, Util::GetClosestStaticHit(from, camera->CalculateAimTarget(true)));
  }
  _controller->BodyTargetInput = body;
  _controller->AimTargetInput = aim;
  const glm::vec3 forward = camera->transform().forward();
  _controller->GrenadeHorizontalAngleInput = Util::HorizontalAngle(forward);
  // Rounding can push the y of a unit vector just past 1, where asin gives no number, hence the
  // clamp. A y of 0.5 gives 30 degrees.
  _controller->GrenadeVerticalAngleInput =
      std::asin(glm::clamp(forward.y, -1.0f, 1.0f)) * 180.0f / glm::pi<float>();
}

float KX_ThirdPersonInput_ForVPad::aimAngle() const {
  // Measured from the character, not from the camera, and current only after UpdateTarget has run
  // in this frame.
  return Util::HorizontalAngle(_controller->BodyTargetInput - transform().position());
}

// --- Movement

void KX_ThirdPersonInput_ForVPad::UpdateMovement() {
  const glm::vec3 local(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
  const glm::vec3 direction = getMovementDirection(local);
  // With RunWithoutInput the push of the stick decides: axes of 0.6 and 0.8 have length 1 and run
  // if StartRunningAt is below that.
  const bool runningWish = RunWithoutInput ? glm::length(local) > StartRunningAt : Input::GetButton("Run");
  const shooter::WeaponDescription weapon = _motor->ActiveWeapon();
  const bool armed = weapon.gun() != nullptr || weapon.hasMelee();
  // The zoom case keeps this 0.5 and sets the slowed flag. ZoomInput is the value of the frame
  // before, since UpdateAttack runs later.
  float magnitude = 0.5f;
  bool slowedDown = false;
  if (WalkWhenZooming && _controller->ZoomInput) {
    slowedDown = true;
  } else if (armed && FastMovement) {
    // Armed with FastMovement the pace is 1, or 2 when running, and crouching holds it at 1; in
    // the remaining case it is 0.5 or 1.
    magnitude = runningWish && !_motor->IsCrouching() ? 2.0f : 1.0f;
  } else {
    magnitude = runningWish ? 1.0f : 0.5f;
  }
  // The magnitude is set even with the stick at rest; the zero direction is what says that there
  // is no push.
  _controller->MovementInput = shooter::CharacterMovement{direction, magnitude, 0.0f, slowedDown};
}

// Turns the stick's push into a world direction, weakened on sides where a wall is near. It moves
// the four factors on by one frame's time, so it is to be called once a frame.
glm::vec3 KX_ThirdPersonInput_ForVPad::getMovementDirection(glm::vec3 local) {
  glm::vec3 forward = Util::Flat(_controller->BodyTargetInput - transform().position());
  // A body target straight above or below the character gives no way: its own facing does.
  if (glm::dot(forward, forward) < 1e-12f) forward = Util::Flat(transform().forward());
  // If the facing is flattened to nothing as well, the world's forward serves, so that normalize
  // does not divide by zero.
  forward = glm::dot(forward, forward) > 0.0f ? glm::normalize(forward) : engine::kForward;

  float angle = 0.0f;
  const shooter::Cover* cover = _motor->cover();
  // In cover the way is snapped to one of the cover's four directions, so the stick moves the
  // character along or across the wall even when the aim is slanted. The tests go left, right,
  // back; if none holds, the cover's forward stays.
  if (_motor->IsInCover() && cover != nullptr) {
    const float a = Util::HorizontalAngle(forward);
    glm::vec3 along = cover->Forward();
    if (cover->IsLeft(a, kCoverSideMargin)) {
      along = cover->Left();
    } else if (cover->IsRight(a, kCoverSideMargin)) {
      along = cover->Right();
    } else if (cover->IsBack(a, kCoverSideMargin)) {
      along = -cover->Forward();
    }
    angle = Util::HorizontalAngle(along);
    // Forward must follow the snapped angle, or the wall probes below would look along other axes
    // than the ones the stick is turned to.
    forward = Util::HorizontalVector(angle);
  } else {
    angle = Util::HorizontalAngle(forward);
  }
  // Up (0, 1, 0) and forward (0, 0, 1) give (1, 0, 0), matching a positive x of the stick; the
  // result has length 1 because the two are unit vectors at right angles.
  const glm::vec3 right = glm::cross(engine::kUp, forward);

  const float deltaTime = sceneObject().world().time().deltaTime();
  auto follow = [&](float& intensity, glm::vec3 way) {
    intensity = Util::Lerp(intensity, _motor->IsFreeToMove(way) ? 1.0f : 0.0f, kMoveIntensityRate, deltaTime);
  };
  // All four factors are followed whether or not the stick points their way, so they are already
  // up to date when it turns. They ease toward 1 or 0, which avoids a sudden stop at a wall.
  follow(_leftMoveIntensity, -right);
  follow(_rightMoveIntensity, right);
  follow(_backMoveIntensity, -forward);
  follow(_frontMoveIntensity, forward);

  glm::vec3 scaled = local;
  // One factor applies per axis: a negative x stays at or below zero after this line, so the next
  // test cannot hold too. An x of 0.8 with a right factor of 0.25 becomes 0.2.
  if (scaled.x < -kSmallest) scaled.x *= _leftMoveIntensity;
  if (scaled.x > kSmallest) scaled.x *= _rightMoveIntensity;
  if (scaled.z < -kSmallest) scaled.z *= _backMoveIntensity;
  if (scaled.z > kSmallest) scaled.z *= _frontMoveIntensity;
  return engine::AngleAxis(angle, engine::kUp) * scaled;
}

void KX_ThirdPersonInput_ForVPad::UpdateJumping() {
  if (!Input::GetButtonDown("Jump")) return;
  const glm::vec3 local(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
  if (glm::length(local) > 0.0f) {
    // Uses the raw stick, so neither the wall factors nor the snapping to cover bend a jump. A
    // stick angle of 90 and an aim angle of 30 give 120.
    _controller->InputJump(Util::HorizontalAngle(local) + aimAngle());
  } else {
    _controller->InputJump();
  }
}

void KX_ThirdPersonInput_ForVPad::UpdateCrouching() {
  // Asked for in each frame while the button is held, unlike the jump, which needs a new press.
  if (Input::GetButton("Crouch")) _controller->InputCrouch();
}

// --- Weapons

int32_t KX_ThirdPersonInput_ForVPad::currentWeapon() const {
  // Numbers count from 1; 0 stands for no weapon in hand, no inventory, or a weapon that the
  // inventory does not hold.
  const shooter::CharacterInventory* inventory = _inventory.Get();
  if (inventory == nullptr || !_motor->IsEquipped()) return 0;
  for (size_t i = 0; i < inventory->Weapons.size(); ++i) {
    if (inventory->Weapons[i].IsTheSame(_motor->Weapon())) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

void KX_ThirdPersonInput_ForVPad::inputWeapon(int32_t index) {
  const shooter::CharacterInventory* inventory = _inventory.Get();
  if (index >= 1 && inventory == nullptr) return;
  // The index is tested first because the inventory may still be null here, though just when the
  // index is below 1. A number past the end unequips as well.
  if (index < 1 || inventory->Weapons.size() < static_cast<size_t>(index)) {
    _controller->InputUnequip();
  } else {
    _controller->InputEquip(inventory->Weapons[static_cast<size_t>(index) - 1]);
  }
}

void KX_ThirdPersonInput_ForVPad::UpdateWeapons() {
  // The position in the array is the weapon number: key 1 gives 0 and unequips, key 2 gives the
  // first weapon, key 0 the ninth. The loop does not stop at a hit, so with several keys held the
  // last one tested is asked for last.
  for (size_t key = 0; key < kDigitKeys.size(); ++key) {
    if (!Input::GetKey(kDigitKeys[key])) continue;
    _motor->CancelGrenade();
    inputWeapon(static_cast<int32_t>(key));
  }
  const shooter::CharacterInventory* inventory = _inventory.Get();
  const auto count = inventory != nullptr ? static_cast<int32_t>(inventory->Weapons.size()) : 0;
  const float scroll = Input::ScrollDelta();
  if (scroll < 0.0f || Input::GetButtonDown("PrevWeapon")) {
    const int32_t current = currentWeapon();
    // Steps back in a ring that leaves out the empty hand: with three weapons, 3 goes to 2, and
    // both 1 and unarmed go to 3. An empty inventory makes this 0, which unequips.
    if (current <= 1 && inventory != nullptr) {
      inputWeapon(count);
    } else {
      inputWeapon(current - 1);
    }
  } else if (scroll > 0.0f || Input::GetButtonDown("NextWeapon")) {
    const int32_t current = currentWeapon();
    // The ring in the other direction: with three weapons 3 goes to 1, and unarmed goes to 1
    // through the branch below.
    if (inventory != nullptr && current == count) {
      inputWeapon(1);
    } else {
      inputWeapon(current + 1);
    }
  }
}

void KX_ThirdPersonInput_ForVPad::UpdateReload() {
  if (Input::GetButton("Reload")) _controller->InputReload();
}

void KX_ThirdPersonInput_ForVPad::UpdateAttack() {
  _controller->FireInput = Input::GetAxis("Fire") > 0.0f;
  if (Input::GetButtonDown("Melee")) _controller->InputMelee();
  _controller->ZoomInput = Input::GetAxis("Zoom") > 0.0f;
  // Block is switched at press and release and keeps its value in between, whereas fire and zoom
  // are written afresh each frame.
  if (Input::GetButtonDown("Block")) _controller->BlockInput = true;
  if (Input::GetButtonUp("Block")) _controller->BlockInput = false;
  // Follows the zoom the controller reports, not the button, so a zoom that did not take place
  // brings up no scope.
  _controller->ScopeInput = _controller->IsZooming();
}

void KX_ThirdPersonInput_ForVPad::UpdateGrenade() {
  // Holding the button takes a grenade and letting go throws it, but a release before the motor
  // has one in hand throws nothing.
  if (_motor->HasGrenadeInHand() && Input::GetButtonUp("Grenade")) _controller->InputThrowGrenade();
  if (Input::GetButton("Grenade")) _controller->InputTakeGrenade();
}

}  // namespace Harrowdale::Skirmish
