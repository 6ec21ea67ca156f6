#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The pixels of a frame: rows from the top, four bytes (red, green, blue, alpha) per pixel.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
