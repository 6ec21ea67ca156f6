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
// (low, medium or high) sets how much the renderer draws, "renderer" ("gl" or "gles") the graphics
// API, and while it runs the effects are simulated for drawing.
//
// The app's lifecycle as a phone's system drives it: SDL's background events pause the game and
// commit the preference store (engine::AppLifecycle) and silence the sound; the foreground events
// resume it. A graphics context lost meanwhile (a phone may destroy it; SDL reports a device reset,
// or the context current is no longer the one drawn with) is found before the next frame, and every
// mesh, texture, shader and the interface's font are made again from what the CPU keeps.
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
    // OpenGL ES 3.0, a phone's graphics API, rather than desktop OpenGL 3.3 (also the settings'
    // "renderer": "gles").
    bool gles = false;
    // The interface's font, a content path; the ImGui default font stands in where it cannot be read.
    std::filesystem::path font = "Resources/Fonts/DejaVuSans.ttf";
  };

  explicit SdlBackend(engine::World& world);
  ~SdlBackend() override;

  // Opens the window, the renderer and the audio device. False, with `error`, when there is no
  // display or no usable OpenGL 3.3 (or ES 3.0); no audio is only a warning.
  bool Start(const Options& options, std::string& error);
  bool started() const;

  // The player closed the window.
  bool quitRequested() const;
  // The window has the keyboard focus and the app is not in the background: the game runs only then.
  bool focused() const;
  // Drawing with OpenGL ES rather than desktop OpenGL.
  bool gles() const;
  // How often the graphics context was found lost and everything on the graphics card made again.
  int graphicsRebuilds() const;
  // Takes in what the devices did without running a frame (while paused by a lost focus), waiting
  // up to `milliseconds` for something to happen.
  void WaitForEvents(int milliseconds);
  // The refresh rate of the display the window is on, in frames a second; 0 when it is not known.
  int refreshRate() const;
  // Draw calls, triangles and OpenGL errors of the last frame, and the bytes of the scene's
  // textures on the graphics card, for tests and benchmarks.
  size_t drawCalls() const;
  size_t triangles() const;
  size_t textureBytes() const;
  unsigned lastGlError() const;
  // "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ...".
  std::string graphicsVersion() const;

  engine::FrameOrder frameOrder() const override { return engine::FrameOrder::Rendering; }

 private:
  void BeginFrame(engine::World& world) override;
  void Render(engine::World& world) override;

  class Parts;
  engine::World& world_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform
