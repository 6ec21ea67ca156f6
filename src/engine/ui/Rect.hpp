#pragma once

#include "engine/core/Math.hpp"

namespace engine {

// A rectangle on the screen in pixels, origin at the top-left corner and y pointing down, the way
// the renderer draws and pointer input reports positions.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // The left and top edges belong to the rectangle, the right and bottom ones to its neighbours, so
  // that a point between two touching buttons hits exactly one of them.
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x && point.y < min.y + size.y;
  }
};

}  // namespace engine
