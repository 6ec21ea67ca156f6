/*
 * Places a camera behind a character each late update, easing between standing, crouching and
 * aiming views. UpdatePosition leads: it resolves the target, limits the pitch, lets FollowState
 * move the blends once per frame, then builds pivot and offset and pulls the camera in from walls.
 * CalculateAimTarget casts from wherever the last UpdatePosition left the transform, so changed
 * angles should be followed by an update before asking for an aim point.
 */
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <algorithm>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "kits/shooter/Util.hpp"

namespace shooter {

// The recoil pair is not listed: it is written anew each frame, as are the blends kept in private
// fields.
void ThirdPersonCamera::Describe(engine::TypeBuilder<ThirdPersonCamera, engine::Behaviour>& t) {
  t.Field("Target", &ThirdPersonCamera::Target);
  t.Field("TargetTag", &ThirdPersonCamera::TargetTag);
  t.Field("HorizontalAngle", &ThirdPersonCamera::HorizontalAngle);
  t.Field("VerticalAngle", &ThirdPersonCamera::VerticalAngle);
  t.Field("MinVerticalAngle", &ThirdPersonCamera::MinVerticalAngle);
  t.Field("MaxVerticalAngle", &ThirdPersonCamera::MaxVerticalAngle);
  t.Field("PivotHeight", &ThirdPersonCamera::PivotHeight);
  t.Field("Offset", &ThirdPersonCamera::Offset);
  t.Field("FieldOfView", &ThirdPersonCamera::FieldOfView);
  t.Field("CrouchPivotHeight", &ThirdPersonCamera::CrouchPivotHeight);
  t.Field("CrouchOffset", &ThirdPersonCamera::CrouchOffset);
  t.Field("CrouchFieldOfView", &ThirdPersonCamera::CrouchFieldOfView);
  t.Field("ZoomOffset", &ThirdPersonCamera::ZoomOffset);
  t.Field("ZoomFieldOfView", &ThirdPersonCamera::ZoomFieldOfView);
  t.Field("StateSmoothing", &ThirdPersonCamera::StateSmoothing);
  t.Field("WallDistance", &ThirdPersonCamera::WallDistance);
  t.Field("AimDistance", &ThirdPersonCamera::AimDistance);
}

CharacterMotor* ThirdPersonCamera::target() {
  // A found character is stored in Target, so the search through all motors ends with the first
  // match. While none matches, each call searches again.
  if (!Target && !TargetTag.empty()) {
    for (CharacterMotor* motor : sceneObject().world().FindAll<CharacterMotor>()) {
      if (motor->sceneObject().CompareTag(TargetTag)) {
        Target = *motor;
        break;
      }
    }
  }
  CharacterMotor* motor = Target.Get();
  // The starting angle is taken once only. Giving the camera another Target later keeps the angle
  // it has.
  if (motor != nullptr && !anglesTaken_) {
    // Behind the character, looking where it looks.
    HorizontalAngle = Util::HorizontalAngle(motor->transform().forward());
    anglesTaken_ = true;
  }
  return motor;
}

void ThirdPersonCamera::OnStart() {
  target();
  UpdatePosition();
}

void ThirdPersonCamera::OnLateUpdate() {
  // After the character moved this frame.
  UpdatePosition();
}

// With 60 standing, 50 crouching and a crouch blend of 0.5 this gives 55.
float ThirdPersonCamera::StateFieldOfView() const {
  return FieldOfView + (CrouchFieldOfView - FieldOfView) * crouchBlend_;
}

// Reads Target directly because UpdatePosition has already resolved it. The blends ease from their
// present value, so a change of state halfway through turns back without a jump.
void ThirdPersonCamera::FollowState(float deltaTime) {
  const CharacterMotor* motor = Target.Get();
  const auto* controller = motor != nullptr ? motor->GetComponent<ThirdPersonController>() : nullptr;
  const bool zooming = controller != nullptr && controller->IsZooming();
  const bool crouching = motor != nullptr && motor->IsCrouching();
  zoomBlend_ = Util::Lerp(zoomBlend_, zooming ? 1.0f : 0.0f, StateSmoothing, deltaTime);
  crouchBlend_ = Util::Lerp(crouchBlend_, crouching ? 1.0f : 0.0f, StateSmoothing, deltaTime);
  auto* camera = GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  float wanted = StateFieldOfView();
  // IsScoping is true only when the motor has an active gun, which is why the gun is used below
  // without a null check.
  if (controller != nullptr && controller->IsScoping()) {
    wanted = motor->ActiveGun()->ZoomFieldOfView;
  } else if (zooming) {
    wanted = ZoomFieldOfView;
  }
  camera->fieldOfView = Util::Lerp(camera->fieldOfView, wanted, StateSmoothing, deltaTime);
}

glm::quat ThirdPersonCamera::ViewRotation(bool includeRecoil) const {
  // Pitch is positive downward, so subtracting the recoil kicks the view up: an angle of 10 with a
  // recoil of 2 looks at 8.
  const float vertical = VerticalAngle - (includeRecoil ? VerticalRecoil : 0.0f);
  const float horizontal = HorizontalAngle + (includeRecoil ? HorizontalRecoil : 0.0f);
  return engine::Euler(vertical, horizontal, 0.0f);
}

void ThirdPersonCamera::UpdatePosition() {
  CharacterMotor* motor = target();
  if (motor == nullptr) return;
  // Sorting the limits first keeps std::clamp defined when the minimum has been set above the
  // maximum.
  VerticalAngle = std::clamp(VerticalAngle, std::min(MinVerticalAngle, MaxVerticalAngle),
                             std::max(MinVerticalAngle, MaxVerticalAngle));
  engine::World& world = sceneObject().world();
  // Smoothed once a frame however often the position is asked for.
  if (smoothedFrame_ != world.time().frameCount()) {
    smoothedFrame_ = world.time().frameCount();
    // Unscaled time keeps the view easing at its own pace whatever the game's time scale is.
    FollowState(world.time().unscaledDeltaTime());
  }
  const glm::vec3 stand = Offset + (CrouchOffset - Offset) * crouchBlend_;
  // Aiming blends from the standing or crouching offset found above. At full zoom the crouch no
  // longer affects the offset, though it still lowers the pivot height below.
  const glm::vec3 offset = stand + (ZoomOffset - stand) * zoomBlend_;
  const float height = PivotHeight + (CrouchPivotHeight - PivotHeight) * crouchBlend_;
  const glm::vec3 pivot = motor->transform().position() + engine::kUp * height;
  const glm::quat rotation = ViewRotation(true);
  glm::vec3 position = pivot + rotation * offset;
  // Cast from the pivot outward, so that the wall nearest the character is the one that counts.
  const engine::StaticHit wall = world.Get<engine::PhysicsWorld>().ClosestStaticHit(pivot, position);
  if (wall.hit) {
    const glm::vec3 back = pivot - wall.point;
    const float room = glm::length(back);
    // With WallDistance 0.2, a wall 1.0 from the pivot puts the camera 0.8 from it. A wall 0.15
    // away leaves no room, so the camera sits on the pivot, and a zero length is not divided by.
    position = room > WallDistance ? wall.point + back / room * WallDistance : pivot;
  }
  // A NaN or infinite result is dropped and the camera keeps its last placement.
  if (engine::IsFinite(position) && engine::IsFinite(rotation))
    transform().SetPositionAndRotation(position, rotation);
}

glm::vec3 ThirdPersonCamera::CalculateAimTarget(bool includeRecoil) const {
  const glm::vec3 origin = transform().position();
  const glm::vec3 direction = ViewRotation(includeRecoil) * engine::kForward;
  const CharacterMotor* motor = Target.Get();
  // The root is passed rather than the motor's object, so parts of the character outside the
  // motor's own branch are left out as well.
  const engine::SceneObject* ignore = motor != nullptr ? &motor->transform().root().sceneObject() : nullptr;
  const auto hit = sceneObject().world().Get<engine::PhysicsWorld>().Raycast(
      origin, direction, AimDistance, engine::QueryTriggers::Ignore, ignore);
  return hit ? hit->point : origin + direction * AimDistance;
}

}  // namespace shooter
