/*
 * Holds both screen dimensions at one pixel or more, so that aspect() cannot divide by zero.
 */
#include "engine/render/Screen.hpp"

#include <algorithm>

namespace engine {

void Screen::SetSize(glm::ivec2 size) {
  size_ = glm::ivec2(std::max(size.x, 1), std::max(size.y, 1));
}

}  // namespace engine
