/*
 * Builds a Bullet capsule from a radius, a tip-to-tip height and an axis. The setters store the
 * raw value and ask for a rebuild; wrong values are replaced only while building, so the fields
 * keep what was written.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/BulletMath.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider, Collider>& t) {
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::SetRadius(float value) {
  radius = value;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
  height = value;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int32_t axis) {
  direction = axis;
  ShapeChanged();
}

std::array<float, 4> CapsuleCollider::shapeParameters() const {
  return {radius, height, static_cast<float>(direction), 0.0f};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(glm::vec3 scale, bool report) const {
  int axis = direction;
  if (axis < 0 || axis > 2) {
    if (report) ReportBadValue("direction", std::to_string(direction), "1 (the y axis)");
    axis = 1;
  }
  const glm::vec3 magnitude = glm::abs(scale);
  // A capsule has one radius for both axes across it, so the larger scale wins: along y, a scale
  // of (2, 1, 3) triples the radius.
  const float across = std::max(magnitude[(axis + 1) % 3], magnitude[(axis + 2) % 3]);
  const float scaledRadius = ClampedHalf(CheckedSize(radius, "radius", report) * across);
  // A height of zero is a plain ball; only a negative, missing or huge one is a mistake.
  float length = height;
  // The negated test catches NaN too, which then becomes 0.
  if (!(length >= 0.0f && length <= kMaximumSize)) {
    length = length > kMaximumSize ? kMaximumSize : 0.0f;
    if (report) ReportBadValue("height", std::to_string(height), std::to_string(length));
  }
  // Bullet wants the length between the centres of the two half balls: height 2 and radius 0.5 at
  // scale 1 leave 1.
  const float cylinder = std::clamp(length * magnitude[axis] - 2.0f * scaledRadius, 0.0f, kMaximumSize);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(scaledRadius, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(scaledRadius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(scaledRadius, cylinder);
  }
}

}  // namespace engine
