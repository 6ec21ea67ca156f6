#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/FrameImage.hpp"

struct SDL_Window;

namespace platform {

// The game's window with its OpenGL 3.3 core context, or an OpenGL ES 3.0 one (a phone's API). Every
// frame is drawn into an offscreen framebuffer of the window's size, then copied to the window and
// shown: so the last frame can be read back at any time (screen captures), whatever the window
// system did to its own buffers.
//
// A phone may destroy the context while the game is in the background; SDL then makes a new one
// current. ContextLost tells, and TakeNewContext adopts the context now current (or makes one) and
// forgets every handle of the old one, so that whoever drew with it builds its resources again.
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
    bool gles = false;  // OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with `error` saying why, when no window or no OpenGL 3.3 (or ES 3.0) context can be had.
  bool Open(const Options& options, std::string& error);
  bool gles() const { return gles_; }
  // "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ...": what the driver gave.
  std::string versionText() const;

  // Whether the context this window drew with is gone: none is current, another one is, or it no
  // longer knows the objects made in it.
  bool ContextLost() const;
  // After a loss: the context now current becomes the window's (one is made where none is), and
  // the framebuffer is made again at the next frame. False, with `error`, when no context can be had.
  bool TakeNewContext(std::string& error);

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
  // Asks SDL for the kind of context the window was opened with.
  void RequestContext() const;
  bool CheckVersion(std::string& error) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = true;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  glm::ivec2 framebufferSize_{0};
  bool drawn_ = false;
};

}  // namespace platform
