/*
 * A free view is kept as two angles, yaw and pitch, taken from the object's rotation at creation
 * and changed by the look axes each frame. The rotation is rebuilt from them every update, so a
 * turn given to the object by other code does not last.
 */
#include "kits/touch/FlyCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"
#include "kits/touch/Input.hpp"

namespace touch {

void FlyCamera::Describe(engine::TypeBuilder<FlyCamera, engine::Behaviour>& t) {
  t.Field("moveSpeed", &FlyCamera::moveSpeed);
  t.Field("turnSpeed", &FlyCamera::turnSpeed);
  t.Field("lowestPitch", &FlyCamera::lowestPitch);
  t.Field("highestPitch", &FlyCamera::highestPitch);
  t.Field("moveX", &FlyCamera::moveX);
  t.Field("moveY", &FlyCamera::moveY);
  t.Field("lookX", &FlyCamera::lookX);
  t.Field("lookY", &FlyCamera::lookY);
}

void FlyCamera::OnCreate() {
  const glm::vec3 forward = transform().forward();
  yaw_ = engine::HorizontalAngle(forward);
  // Pitch is positive downward: a forward y of 0.5 gives -30 degrees. The clamp keeps a rounding
  // error just past 1 from making asin return NaN.
  pitch_ = -glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
}

void FlyCamera::OnUpdate() {
  if (Input::CursorLocked()) {
    yaw_ += Input::GetAxis(lookX) * turnSpeed;
    pitch_ -= Input::GetAxis(lookY) * turnSpeed;
    yaw_ = std::fmod(yaw_, 360.0f);
    // The limits are sorted first because std::clamp requires the lower one to come first, and the
    // fields can be set either way round.
    pitch_ = std::clamp(pitch_, std::min(lowestPitch, highestPitch), std::max(lowestPitch, highestPitch));
  }
  // Both directions come from yaw alone, so looking up or down neither slows the movement nor
  // lifts it off the level.
  const glm::vec3 ahead = engine::HorizontalDirection(yaw_);
  const glm::vec3 right = engine::HorizontalDirection(yaw_ + 90.0f);
  glm::vec3 move = ahead * Input::GetAxis(moveY) + right * Input::GetAxis(moveX);
  // Two full axes would give a length of about 1.41; shortening it to 1 keeps diagonals no faster,
  // while a half-pushed stick stays at half speed.
  if (glm::length(move) > 1.0f) move = glm::normalize(move);
  const float step = moveSpeed * sceneObject().world().time().deltaTime();
  if (engine::IsFinite(move) && std::isfinite(step)) transform().Translate(move * step);
  transform().SetRotation(engine::Euler(pitch_, yaw_, 0.0f));
}

}  // namespace touch
