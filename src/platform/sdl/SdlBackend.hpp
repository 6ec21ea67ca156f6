#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {
class World;
}

namespace platform {

// The desktop (and later phone) back end: the window and its OpenGL renderer, the user interface
// drawn with Dear ImGui, the keyboard, mouse and touch screen, and the audio device, plugged into
// the world's frame. At the start of each frame it takes in what the devices did (handing it to the
// engine's input devices and to the interface); in the rendering step it draws the main camera's
// view, then the interface over it, shows the frame and queues the frame's sound. Losing the focus
// mutes the sound and frees the cursor; the program pauses while it is away. The settings' "graphics"
// (low, medium or high) sets how much the renderer draws, and while it runs the effects are
// simulated for drawing.
//
//   auto& backend = world.ReplaceSubsystem<platform::SdlBackend>(world);
//   if (!backend.Start(options, error)) ...  // no display: run headless instead
class SdlBackend final : public engine::Subsystem {
 public:
  struct Options {
    std::string title = "Skirmish";
    glm::ivec2 size{1280, 720};
    bool hidden = false;  // for tests: drawn offscreen, never shown
    bool vsync = true;
    bool audio = true;
    // The interface's font, a content path; the ImGui default font stands in where it cannot be read.
    std::filesystem::path font = "Resources/Fonts/DejaVuSans.ttf";
  };

  explicit SdlBackend(engine::World& world);
  ~SdlBackend() override;

  // Opens the window, the renderer and the audio device. False, with `error`, when there is no
  // display or no usable OpenGL 3.3; no audio is only a warning.
  bool Start(const Options& options, std::string& error);
  bool started() const;

  // The player closed the window.
  bool quitRequested() const;
  // The window has the keyboard focus: the game runs only then.
  bool focused() const;
  // Takes in what the devices did without running a frame (while paused by a lost focus), waiting
  // up to `milliseconds` for something to happen.
  void WaitForEvents(int milliseconds);
  // Draw calls, triangles and OpenGL errors of the last frame, and the bytes of the scene's
  // textures on the graphics card, for tests and benchmarks.
  size_t drawCalls() const;
  size_t triangles() const;
  size_t textureBytes() const;
  unsigned lastGlError() const;

  engine::FrameOrder frameOrder() const override { return engine::FrameOrder::Rendering; }

 private:
  void BeginFrame(engine::World& world) override;
  void Render(engine::World& world) override;

  class Parts;
  engine::World& world_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform
