#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {
class Camera;
}

namespace shooter {

class CharacterMotor;

// A camera over a character's shoulder, on the object of an engine Camera. It circles a pivot
// above the character at its horizontal and vertical angles (degrees; vertical down positive, as a
// camera's pitch), thrown off by the recoil of the character's shots, and keeps out of walls by
// coming closer. Its state follows the character: standing or crouching (each with its pivot,
// offset and field of view), and aiming (closer, at ZoomFieldOfView, or at the gun's own field of
// view through a scope). It finds the character tagged TargetTag when it has none.
class ThirdPersonCamera : public engine::Behaviour {
 public:
  engine::Ref<CharacterMotor> Target;
  std::string TargetTag = "Player";
  float HorizontalAngle = 0.0f;
  float VerticalAngle = 10.0f;
  float MinVerticalAngle = -60.0f;
  float MaxVerticalAngle = 70.0f;
  // Written by the driver from the character's recoil each frame.
  float HorizontalRecoil = 0.0f;
  float VerticalRecoil = 0.0f;
  // The standing state, the crouching state, and aiming. The offsets put the camera over the right
  // shoulder, far enough aside that the character never covers the middle of the view, where the
  // shots go.
  float PivotHeight = 1.6f;
  glm::vec3 Offset{1.1f, 0.35f, -3.4f};
  float FieldOfView = 60.0f;
  float CrouchPivotHeight = 1.1f;
  glm::vec3 CrouchOffset{1.0f, 0.4f, -3.0f};
  float CrouchFieldOfView = 60.0f;
  glm::vec3 ZoomOffset{0.85f, 0.2f, -1.8f};
  float ZoomFieldOfView = 40.0f;
  // How quickly the view follows a change of state (a smoothing rate), how far it keeps from walls,
  // and how far an aim target may lie.
  float StateSmoothing = 10.0f;
  float WallDistance = 0.2f;
  float AimDistance = 200.0f;

  // The field of view of the current state, zooming aside.
  float StateFieldOfView() const;
  // Puts the camera where its angles, recoil and state put it now.
  void UpdatePosition();
  // What the camera looks at: the first thing along its view (with or without the recoil thrown in),
  // the character itself left out, or the point AimDistance ahead when nothing is there.
  glm::vec3 CalculateAimTarget(bool includeRecoil) const;
  CharacterMotor* target();

  static void Describe(engine::TypeBuilder<ThirdPersonCamera, engine::Behaviour>& t);

 protected:
  void OnStart() override;

 private:
  void OnLateUpdate() override;
  glm::quat ViewRotation(bool includeRecoil) const;
  // 0 standing, 1 aiming, and the crouching share of the state.
  void FollowState(float deltaTime);

  float zoomBlend_ = 0.0f;
  float crouchBlend_ = 0.0f;
  bool anglesTaken_ = false;
  int64_t smoothedFrame_ = -1;
};

}  // namespace shooter
