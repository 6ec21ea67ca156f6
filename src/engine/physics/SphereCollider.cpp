/*
 * Describes a ball by its radius and builds the Bullet sphere for it under a given scale.
 */
#include "engine/physics/SphereCollider.hpp"

#include <algorithm>

#include "engine/physics/internal/BulletMath.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider, Collider>& t) {
  t.Field("radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float value) {
  radius = value;
  ShapeChanged();
}

std::array<float, 4> SphereCollider::shapeParameters() const {
  return {radius, 0.0f, 0.0f, 0.0f};
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(glm::vec3 scale, bool report) const {
  // Mirroring must not give a negative size: radius 0.5 under scale (-2, 1, 3) uses 3 and asks for
  // 1.5.
  const glm::vec3 magnitude = glm::abs(scale);
  const float largest = std::max({magnitude.x, magnitude.y, magnitude.z});
  return std::make_unique<btSphereShape>(ClampedHalf(CheckedSize(radius, "radius", report) * largest));
}

}  // namespace engine
