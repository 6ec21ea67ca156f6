#pragma once

#include <string>

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// A plain figure that an element without a look of its own (an on-screen stick, a touch button)
// asks the renderer to draw, in screen pixels.
struct UIShape {
  enum class Kind {
    Disc,   // a filled circle at `centre` of `radius`
    Ring,   // a circle's outline of `thickness`
    Box,    // a filled rectangle from `min` to `max` with corners rounded by `radius`
    Label,  // `text` centred on `centre`, `size` pixels high
  };
  Kind kind = Kind::Disc;
  glm::vec2 centre{0.0f};
  float radius = 0.0f;
  float thickness = 2.0f;
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  Color color;
  std::string text;
  float size = 16.0f;
};

}  // namespace engine
