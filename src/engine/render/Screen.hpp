#pragma once

#include <functional>

#include "engine/core/Math.hpp"
#include "engine/render/FrameImage.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// The screen the game is shown on: its size in pixels and, where a renderer draws, a way to read the
// frame it drew last. Without a renderer (headless) it keeps the size it was given, 1280 by 720 at
// first, and has no frame to read. Reached as world.Get<engine::Screen>().
class Screen : public Subsystem {
 public:
  static constexpr glm::ivec2 kDefaultSize{1280, 720};
  using FrameReader = std::function<bool(FrameImage&)>;

  explicit Screen(World&) {}

  glm::ivec2 size() const { return size_; }
  // Sizes below one pixel are read as one.
  void SetSize(glm::ivec2 size);
  float aspect() const { return static_cast<float>(size_.x) / static_cast<float>(size_.y); }

  // The renderer sets this while it runs and clears it (an empty function) when it stops.
  void SetFrameReader(FrameReader reader) { reader_ = std::move(reader); }
  bool hasRenderer() const { return static_cast<bool>(reader_); }
  // The last frame drawn; false when there is none.
  bool ReadLastFrame(FrameImage& out) const { return reader_ && reader_(out); }

 private:
  glm::ivec2 size_ = kDefaultSize;
  FrameReader reader_;
};

}  // namespace engine
