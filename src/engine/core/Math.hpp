#pragma once

// Vector and rotation helpers in the engine's convention: x right, y up, z forward, angles in
// degrees; a rotation by +90 degrees about y turns forward into right.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Horizontal angle of a vector in degrees: atan2(x, z); 0 is forward, 90 is right.
float HorizontalAngle(glm::vec3 v);

// The horizontal unit vector of a horizontal angle in degrees.
glm::vec3 HorizontalDirection(float degrees);

// Rotation from Euler angles in degrees, applied about z, then x, then y.
glm::quat Euler(glm::vec3 degrees);
inline glm::quat Euler(float x, float y, float z) {
  return Euler(glm::vec3(x, y, z));
}

// The Euler angles (degrees, each in [0, 360)) of a rotation, in the order Euler() uses.
glm::vec3 EulerAngles(glm::quat rotation);

// Rotation about an axis by an angle in degrees.
glm::quat AngleAxis(float degrees, glm::vec3 axis);

// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = kUp);

inline constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Every component is a number (neither infinite nor NaN).
bool IsFinite(glm::vec3 v);
bool IsFinite(glm::quat q);

}  // namespace engine
