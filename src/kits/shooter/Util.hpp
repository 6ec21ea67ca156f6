#pragma once

#include "engine/core/Math.hpp"

namespace engine {
class Camera;
}

namespace shooter {

// The kit's small geometry helpers, shared by the motor, the camera, the controllers and the game's
// input: angles on the ground plane, smoothing that does not depend on the frame rate, and the two
// lookups every view needs.
class Util {
 public:
  Util() = delete;

  // Degrees, atan2(x, z): 0 along +z, +90 along +x, from -180 to 180.
  static float HorizontalAngle(glm::vec3 vector);
  // The vector on the ground plane: its y set to 0.
  static glm::vec3 Flat(glm::vec3 vector) { return {vector.x, 0.0f, vector.z}; }
  // (sin a, 0, cos a) for an angle a in degrees.
  static glm::vec3 HorizontalVector(float degrees);
  // The signed difference from one angle to another, in degrees within -180..180.
  static float DeltaAngle(float from, float to);
  // Moves `value` toward `target` by the fraction clamp01(1 - e^(-2 rate deltaTime)) of the way left:
  // the same speed of approach at any frame rate. A rate of 0 stays put.
  static float Lerp(float value, float target, float rate, float deltaTime);
  static glm::vec3 Lerp(glm::vec3 value, glm::vec3 target, float rate, float deltaTime);
  // The fraction of the way left that such a step covers.
  static float SmoothingFraction(float rate, float deltaTime);
  // The first point where the segment from `from` to `to` meets level geometry of the current world,
  // or `to` when nothing is in the way.
  static glm::vec3 GetClosestStaticHit(glm::vec3 from, glm::vec3 to);
  // The current world's main camera, or null.
  static engine::Camera* MainCamera();
};

}  // namespace shooter
