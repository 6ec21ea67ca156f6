/*
 * Cleans the values that describe the screen before storing them, so readers need no checks of
 * their own.
 */
#include "engine/render/Screen.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::SetSize(glm::ivec2 size) {
  // At least 1 each way, so aspect() never divides by zero.
  size_ = glm::ivec2(std::max(size.x, 1), std::max(size.y, 1));
}

void Screen::SetDpi(float dpi) {
  dpi_ = std::isfinite(dpi) && dpi > 0.0f ? dpi : kBaselineDpi;
}

void Screen::SetSafeInsets(glm::vec4 leftTopRightBottom) {
  for (int i = 0; i < 4; ++i) {
    const float inset = leftTopRightBottom[i];
    insets_[i] = std::isfinite(inset) ? std::max(inset, 0.0f) : 0.0f;
  }
}

}  // namespace engine
