#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// A ball around the collider's center. Under an uneven scale it takes the largest of the three.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  void SetRadius(float value);

  std::array<float, 4> shapeParameters() const override;
  std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale, bool report) const override;

  static void Describe(TypeBuilder<SphereCollider, Collider>& t);
};

}  // namespace engine
