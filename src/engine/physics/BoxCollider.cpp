/*
 * Turns a box's size into a Bullet box shape: the setter stores the raw value and asks for a
 * rebuild, and the build clamps, scales and halves it.
 */
#include "engine/physics/BoxCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.hpp"
#include "engine/physics/internal/BulletMath.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider, Collider>& t) {
  t.Field("size", &BoxCollider::size);
}

void BoxCollider::SetSize(glm::vec3 extents) {
  size = extents;
  ShapeChanged();
}

std::array<float, 4> BoxCollider::shapeParameters() const {
  return {size.x, size.y, size.z, 0.0f};
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(glm::vec3 scale, bool report) const {
  glm::vec3 extents = size;
  bool bad = false;
  for (int axis = 0; axis < 3; ++axis) {
    // NaN fails this test as well and, like zero or a negative extent, becomes the minimum.
    if (extents[axis] > 0.0f && extents[axis] <= kMaximumSize) continue;
    extents[axis] = extents[axis] > kMaximumSize ? kMaximumSize : kMinimumSize;
    bad = true;
  }
  if (bad && report) {
    ReportBadValue("size", VectorText(size), VectorText(extents));
  }
  // Bullet takes half extents, and the absolute value lets a mirrored scale work: size 2 at scale
  // -3 gives 3.
  const glm::vec3 scaled = 0.5f * extents * glm::abs(scale);
  const glm::vec3 half(ClampedHalf(scaled.x), ClampedHalf(scaled.y), ClampedHalf(scaled.z));
  auto box = std::make_unique<btBoxShape>(bullet::ToBullet(half));
  // Bullet keeps its margin inside the box, so a box thinner than twice the margin needs a smaller one.
  const float smallest = std::min({half.x, half.y, half.z});
  if (smallest < 2.0f * box->getMargin()) box->setMargin(0.5f * smallest);
  return box;
}

}  // namespace engine
