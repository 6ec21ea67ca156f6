#pragma once

#include <filesystem>
#include <string>

#include "engine/render/FrameImage.hpp"

namespace engine {

class World;

// Screenshots. A capture reads the frame drawn last; without a renderer (headless) it is a plain
// image of the screen's size in the main camera's background colour.
class ScreenCapture {
 public:
  // Writes the capture as a PNG file at `path` as engine::WriteRegularFile writes: a regular file in
  // a folder that exists, never half written, replacing only a regular file. False, with an error
  // line naming the file and why, when it cannot be written.
  static bool CaptureToFile(World& world, const std::filesystem::path& path);
  // Through the current world.
  static bool CaptureToFile(const std::filesystem::path& path);

  static FrameImage Capture(World& world);
  // The same write for any image.
  static bool WritePng(const FrameImage& image, const std::filesystem::path& path);
  // The same without the error line: why it was not written is left in `problem`.
  static bool WritePng(const FrameImage& image, const std::filesystem::path& path, std::string& problem);
};

}  // namespace engine
