/*
 * Gives the kit its angle, smoothing and lookup helpers, with no state of its own. Both Lerp
 * overloads take their step from SmoothingFraction.
 */
#include "kits/shooter/Util.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/World.hpp"

namespace shooter {

float Util::HorizontalAngle(glm::vec3 vector) {
  return engine::HorizontalAngle(vector);
}

glm::vec3 Util::HorizontalVector(float degrees) {
  return engine::HorizontalDirection(degrees);
}

float Util::DeltaAngle(float from, float to) {
  // fmod leaves a value between -360 and 360, so one correction is enough: from 170 to -170 gives
  // -340, then 20.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return delta;
}

float Util::SmoothingFraction(float rate, float deltaTime) {
  // A rate of 10 over 0.1 seconds covers 1 - e^-2, about 0.86. Two steps of 0.05 leave the same
  // remainder. A result that is not finite means no movement.
  const float fraction = 1.0f - std::exp(-2.0f * rate * deltaTime);
  return std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
}

float Util::Lerp(float value, float target, float rate, float deltaTime) {
  return value + (target - value) * SmoothingFraction(rate, deltaTime);
}

glm::vec3 Util::Lerp(glm::vec3 value, glm::vec3 target, float rate, float deltaTime) {
  return value + (target - value) * SmoothingFraction(rate, deltaTime);
}

glm::vec3 Util::GetClosestStaticHit(glm::vec3 from, glm::vec3 to) {
  engine::World* world = engine::World::CurrentOrNull();
  if (world == nullptr) return to;
  return world->Get<engine::PhysicsWorld>().ClosestStaticHit(from, to).point;
}

engine::Camera* Util::MainCamera() {
  return engine::Camera::Main();
}

}  // namespace shooter
