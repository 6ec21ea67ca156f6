#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/FrameImage.hpp"

struct SDL_Window;

namespace platform {

// The game's window with its OpenGL 3.3 core context. Every frame is drawn into an offscreen
// framebuffer of the game's view, then copied to the window and shown: so the last frame can be
// read back at any time (screen captures), whatever the window system did to its own buffers.
//
// The game is landscape: a window narrower than 16:9 (a portrait one, say) shows the view
// letterboxed, as wide as the window and 16:9 high, centred between black bars, as a phone build
// locks landscape.
class Window {
 public:
  struct Options {
    std::string title = "Skirmish";
    glm::ivec2 size{1280, 720};
    bool hidden = false;  // for tests: drawn, never shown
    bool vsync = true;
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with `error` saying why, when no window or no OpenGL 3.3 context can be had.
  bool Open(const Options& options, std::string& error);

  SDL_Window* handle() const { return window_; }
  glm::ivec2 drawableSize() const;
  // Where the game's view lies in the drawable, in pixels from its upper-left corner.
  struct View {
    glm::ivec2 origin{0};
    glm::ivec2 size{0};
  };
  View view() const;
  // The view for a drawable of `drawable` pixels.
  static View ViewOf(glm::ivec2 drawable);
  void ToggleFullscreen();

  // Binds the frame's framebuffer, of the view's size, made again when that changed; returns it.
  GLuint BeginFrame();
  // Copies the frame into the view of the window, the bars around it black, and shows it.
  void Present();
  bool ReadLastFrame(engine::FrameImage& out) const;
  // The first OpenGL error since the last call, or 0.
  static GLenum TakeError();

 private:
  void MakeFramebuffer(glm::ivec2 size);
  void FreeFramebuffer();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 framebufferSize_{0};
  bool drawn_ = false;
};

}  // namespace platform
