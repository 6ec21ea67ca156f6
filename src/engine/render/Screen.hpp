#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/render/FrameImage.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// The screen the game is shown on: its size in pixels and, where a renderer draws, a way to read the
// frame it drew last. Without a renderer (headless) it keeps the size it was given, 1280 by 720 at
// first, and has no frame to read. Reached as world.Get<engine::Screen>().
//
// It also knows how dense the screen is (for touch targets of a real size) and its safe area: the
// part a notch or rounded corners leave whole, where the interface lays out its controls.
class Screen : public Subsystem {
 public:
  static constexpr glm::ivec2 kDefaultSize{1280, 720};
  // Settings: the density in dots per inch, over what the system says; the pixels kept clear of a
  // notch at each short side of the landscape screen (a phone turned either way has it on either).
  static constexpr std::string_view kDpiSetting = "screenDpi";
  static constexpr std::string_view kNotchInsetSetting = "notchInset";
  // The window's size on a desktop, as "WIDTHxHEIGHT" in pixels (a phone's screen, say).
  static constexpr std::string_view kWindowSizeSetting = "windowSize";
  // The density assumed where nothing says otherwise: a phone's baseline.
  static constexpr float kBaselineDpi = 160.0f;
  using FrameReader = std::function<bool(FrameImage&)>;

  explicit Screen(World&) {}

  glm::ivec2 size() const { return size_; }
  // Sizes below one pixel are read as one.
  void SetSize(glm::ivec2 size);
  float aspect() const { return static_cast<float>(size_.x) / static_cast<float>(size_.y); }

  float dpi() const { return dpi_; }
  float pixelsPerMillimetre() const { return dpi_ / 25.4f; }
  // A density that is not a positive number reads as the baseline.
  void SetDpi(float dpi);
  // Pixels kept clear at the left, top, right and bottom edges; negative or not finite ones read as 0.
  void SetSafeInsets(glm::vec4 leftTopRightBottom);
  glm::vec4 safeInsets() const { return insets_; }

  // The renderer sets this while it runs and clears it (an empty function) when it stops.
  void SetFrameReader(FrameReader reader) { reader_ = std::move(reader); }
  bool hasRenderer() const { return static_cast<bool>(reader_); }
  // The last frame drawn; false when there is none.
  bool ReadLastFrame(FrameImage& out) const { return reader_ && reader_(out); }

 private:
  glm::ivec2 size_ = kDefaultSize;
  float dpi_ = kBaselineDpi;
  glm::vec4 insets_{0.0f};
  FrameReader reader_;
};

}  // namespace engine
