#pragma once

#include "engine/core/Math.hpp"

namespace engine {

// What a segment met first among the level geometry.
struct StaticHit {
  // Something was in the way.
  bool hit = false;
  // Where the segment met it, or the segment's end when nothing was in the way (or the segment was
  // refused).
  glm::vec3 point{0.0f};

  explicit operator bool() const { return hit; }
};

}  // namespace engine
