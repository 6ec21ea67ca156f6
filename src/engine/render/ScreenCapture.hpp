#pragma once

#include <filesystem>

#include "engine/render/FrameImage.hpp"

namespace engine {

class World;

// Screenshots. A capture reads the frame drawn last; without a renderer (headless) it is a plain
// image of the screen's size in the main camera's background colour.
class ScreenCapture {
 public:
  // Writes the capture as a PNG file at `path`, through a temporary file in the same folder that is
  // renamed into place, so that a reader never sees half a file and an old file at `path` stays
  // whole until the new one replaces it. False, with an error line naming the file, when it cannot
  // be written.
  static bool CaptureToFile(World& world, const std::filesystem::path& path);
  // Through the current world.
  static bool CaptureToFile(const std::filesystem::path& path);

  static FrameImage Capture(World& world);
  // The same atomic write for any image.
  static bool WritePng(const FrameImage& image, const std::filesystem::path& path);
};

}  // namespace engine
