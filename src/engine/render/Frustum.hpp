#pragma once

#include <array>

#include "engine/core/Math.hpp"

namespace engine {

// The six planes of what a camera sees, taken from its view-projection matrix, for culling.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the sphere lies wholly outside one of the planes.
  bool MayContain(glm::vec3 centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace engine
