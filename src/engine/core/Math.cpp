/*
 * Converts between angles, directions and quaternions, taking and returning degrees while the
 * trigonometry runs in radians. Euler composes its three turns from AngleAxis, and EulerAngles
 * undoes that product by reading single entries of the rotation matrix.
 */
#include "engine/core/Math.hpp"

#include <cmath>

namespace engine {
namespace {

float NormalizedDegrees(float degrees) {
  // fmod keeps the sign: -90 stays -90 and becomes 270 below. A tiny negative value plus 360 can
  // round to exactly 360, which the last test turns into 0.
  float result = std::fmod(degrees, 360.0f);
  if (result < 0.0f) result += 360.0f;
  if (result >= 360.0f) result -= 360.0f;
  return result;
}

}  // namespace

float HorizontalAngle(glm::vec3 v) {
  return glm::degrees(std::atan2(v.x, v.z));
}

glm::vec3 HorizontalDirection(float degrees) {
  const float radians = glm::radians(degrees);
  return {std::sin(radians), 0.0f, std::cos(radians)};
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

glm::quat Euler(glm::vec3 degrees) {
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

glm::vec3 EulerAngles(glm::quat rotation) {
  // R = Ry * Rx * Rz; m[column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float r12 = m[2][1];
  // This entry is -sin(x); rounding can push it just past 1, where asin gives NaN.
  const float sx = glm::clamp(-r12, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x within about 0.26 degrees of 90 or -90, y and z turn about nearly the same axis, so z
    // stays 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {NormalizedDegrees(glm::degrees(x)), NormalizedDegrees(glm::degrees(y)),
          NormalizedDegrees(glm::degrees(z))};
}

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(glm::quat q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
  // A near-zero forward has no direction, and normalizing zero would give NaN.
  if (glm::dot(forward, forward) < 1e-12f) return kIdentity;
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along `up`: any right perpendicular to forward will do.
    r = glm::cross(std::abs(f.z) < 0.9f ? kForward : kRight, f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace engine
