#pragma once

#include <cstdint>

#include "engine/physics/Collider.hpp"

namespace engine {

// A capsule around the collider's center: a cylinder with a half ball at either end, `height` long
// from tip to tip along the object's axis `direction` (0 = x, 1 = y, 2 = z). A height below twice
// the radius makes it a ball.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int32_t direction = 1;

  void SetRadius(float value);
  void SetHeight(float value);
  void SetDirection(int32_t axis);

  std::array<float, 4> shapeParameters() const override;
  std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale, bool report) const override;

  static void Describe(TypeBuilder<CapsuleCollider, Collider>& t);
};

}  // namespace engine
