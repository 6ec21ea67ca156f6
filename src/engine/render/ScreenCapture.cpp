/*
 * Takes a screenshot and writes it as a PNG. Capture picks the renderer's last frame or a plain
 * substitute, and the WritePng overload with `problem` checks, encodes and stores it. The other
 * overloads end in that one and add the error line.
 */
#include "engine/render/ScreenCapture.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

uint8_t Byte(float value) {
  // The finite test comes first because a NaN would pass through clamp; an infinite value also
  // becomes 0, not 255.
  return static_cast<uint8_t>(
      std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255.0f));
}

FrameImage PlainImage(glm::ivec2 size, Color colour) {
  FrameImage image;
  image.width = size.x;
  image.height = size.y;
  image.rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  // Alpha is fixed at 255, whatever the colour's own alpha is.
  const uint8_t pixel[4] = {Byte(colour.r), Byte(colour.g), Byte(colour.b), 255};
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    std::copy(pixel, pixel + 4, image.rgba.begin() + static_cast<std::ptrdiff_t>(i));
  return image;
}

// The encoder's output callback: `context` is the string whose address WritePng passed, and
// appending keeps earlier pieces.
void AppendBytes(void* context, void* data, int size) {
  auto& bytes = *static_cast<std::string*>(context);
  bytes.append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

FrameImage ScreenCapture::Capture(World& world) {
  Screen& screen = world.Get<Screen>();
  FrameImage image;
  // A reader may report success yet leave the image empty, so both are tested before the frame is
  // used.
  if (screen.ReadLastFrame(image) && !image.empty()) return image;
  const Camera* camera = Camera::Main(world);
  return PlainImage(screen.size(),
                    camera != nullptr ? camera->backgroundColor : Color{0.5f, 0.5f, 0.5f, 1.0f});
}

bool ScreenCapture::CaptureToFile(World& world, const std::filesystem::path& path) {
  return WritePng(Capture(world), path);
}

bool ScreenCapture::CaptureToFile(const std::filesystem::path& path) {
  World* world = World::CurrentOrNull();
  if (world == nullptr) {
    Log::Error("screen capture to " + path.string() + ": no world is running");
    return false;
  }
  return CaptureToFile(*world, path);
}

bool ScreenCapture::WritePng(const FrameImage& image, const std::filesystem::path& path) {
  std::string problem;
  if (WritePng(image, path, problem)) return true;
  Log::Error("screen capture to " + path.string() + " failed: " + problem);
  return false;
}

bool ScreenCapture::WritePng(const FrameImage& image, const std::filesystem::path& path,
                             std::string& problem) {
  // The encoder is told only the dimensions, so a shorter buffer would be read past its end.
  if (image.empty() ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    problem = "no image";
    return false;
  }
  // The PNG is built in memory first, so a failed encoding never touches the file.
  std::string bytes;
  if (stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4, image.rgba.data(),
                             image.width * 4) == 0) {
    problem = "the image could not be encoded";
    return false;
  }
  return WriteRegularFile(path, bytes, problem);
}

}  // namespace engine
