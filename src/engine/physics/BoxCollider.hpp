#pragma once

#include "engine/physics/Collider.hpp"

namespace engine {

// A box of `size` (full extents along the object's axes) around the collider's center.
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1.0f};

  void SetSize(glm::vec3 extents);

  std::array<float, 4> shapeParameters() const override;
  std::unique_ptr<btCollisionShape> BuildShape(glm::vec3 scale, bool report) const override;

  static void Describe(TypeBuilder<BoxCollider, Collider>& t);
};

}  // namespace engine
