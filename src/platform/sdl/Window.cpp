/*
 * Opens an SDL window with an OpenGL context and carries each frame from an offscreen framebuffer
 * to the screen. Open comes first, since the other calls work on what it makes; a frame is then
 * BeginFrame, the caller's drawing, and Present, which copies the result and sets drawn_ so that
 * ReadLastFrame may read it. The view's size decides the framebuffer's, and BeginFrame rebuilds it
 * when the two differ. When ContextLost answers true, TakeNewContext zeroes the handles and the
 * next BeginFrame fills them again.
 */
#include "platform/sdl/Window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

// The GL objects go while their context still exists, and the context before its window. The null
// checks let a window that was never opened, or whose Open failed halfway, be destroyed too.
Window::~Window() {
  if (context_ != nullptr) {
    FreeFramebuffer();
    SDL_GL_DeleteContext(context_);
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// SDL reads these attributes when it creates a window or a context, so they must be set before
// either, and gles_ must already hold the wanted kind.
void Window::RequestContext() const {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

bool Window::CheckVersion(std::string& error) const {
  // epoxy answers for the current context with ten times the major version plus the minor: 4.5 is
  // 45. The kind must match as well, so ES 3.2 is refused where desktop 3.3 was asked for.
  const int version = epoxy_gl_version();
  const bool es = !epoxy_is_desktop_gl();
  if (es == gles_ && version >= (gles_ ? 30 : 33)) return true;
  error = std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is needed, the driver gives " +
          (es ? "OpenGL ES " : "OpenGL ") + std::to_string(version / 10) + "." + std::to_string(version % 10);
  return false;
}

bool Window::Open(const Options& options, std::string& error) {
  gles_ = options.gles;
  vsync_ = options.vsync;
  RequestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // When this or a later step fails, whatever was made stays in window_ and context_ for the
  // destructor to free.
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(options.size.x, 1), std::max(options.size.y, 1), flags);
  if (window_ == nullptr) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    error =
        std::string(gles_ ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Late swaps tear rather than stall a frame, where the driver offers it.
  if (vsync_ && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  return CheckVersion(error);
}

std::string Window::versionText() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));  // NOLINT
  // An ES version string already begins with "OpenGL ES", so only the desktop one gets a prefix.
  return version == nullptr ? std::string() : (gles_ ? "" : "OpenGL ") + std::string(version);
}

bool Window::ContextLost() const {
  const SDL_GLContext current = SDL_GL_GetCurrentContext();
  if (current == nullptr || current != context_) return true;
  // A context made anew may come back under the same handle: it does not know our framebuffer.
  return framebuffer_ != 0 && glIsFramebuffer(framebuffer_) == GL_FALSE;
}

bool Window::TakeNewContext(std::string& error) {
  // The old context's objects died with it: nothing of them is freed here.
  framebuffer_ = colour_ = depth_ = 0;
  framebufferSize_ = glm::ivec2(0);
  drawn_ = false;
  context_ = SDL_GL_GetCurrentContext();
  // A context that is already current is adopted as it is; one is created only where there is
  // none, with the attributes set again first.
  if (context_ == nullptr) {
    RequestContext();
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
      error = std::string("no graphics context can be made again: ") + SDL_GetError();
      return false;
    }
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (!vsync_) SDL_GL_SetSwapInterval(0);
  return CheckVersion(error);
}

glm::ivec2 Window::drawableSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // At least 1 by 1, so the view and the framebuffer never get a zero side.
  return {std::max(width, 1), std::max(height, 1)};
}

void Window::ToggleFullscreen() {
  // The desktop flag contains SDL's plain fullscreen bit, so either kind of fullscreen counts as
  // full here and is left.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::FreeFramebuffer() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteTextures(1, &colour_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
}

void Window::MakeFramebuffer(glm::ivec2 size) {
  FreeFramebuffer();
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level, and the default minifying filter expects mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  framebufferSize_ = size;
  // The new storage holds no picture yet, so ReadLastFrame refuses until the next Present.
  drawn_ = false;
}

Window::View Window::ViewOf(glm::ivec2 drawable) {
  constexpr int kWide = 16;
  constexpr int kHigh = 9;
  View view{glm::ivec2(0), glm::max(drawable, glm::ivec2(1))};
  // Cross-multiplying compares the ratios without fractions. A 1080 by 1920 drawable gives 9720 <
  // 30720, so the height becomes 9720 / 16 = 607 and the top bar (1920 - 607) / 2 = 656. A
  // drawable of 16:9 or wider is used whole.
  if (view.size.x * kHigh < view.size.y * kWide) {
    const int height = std::max(1, view.size.x * kHigh / kWide);
    view.origin.y = (view.size.y - height) / 2;
    view.size.y = height;
  }
  return view;
}

Window::View Window::view() const {
  return ViewOf(drawableSize());
}

GLuint Window::BeginFrame() {
  const glm::ivec2 size = view().size;
  if (size != framebufferSize_ || framebuffer_ == 0) MakeFramebuffer(size);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return framebuffer_;
}

void Window::Present() {
  const View shown = view();
  const glm::ivec2 drawable = drawableSize();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The copy covers only the view, so the bars must be cleared each time. A scissor rectangle left
  // over from drawing would limit that clear.
  if (shown.size != drawable) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The window's pixels count rows from the bottom.
  const int bottom = drawable.y - shown.origin.y - framebufferSize_.y;
  glBlitFramebuffer(0, 0, framebufferSize_.x, framebufferSize_.y, shown.origin.x, bottom,
                    shown.origin.x + framebufferSize_.x, bottom + framebufferSize_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
  drawn_ = true;
}

bool Window::ReadLastFrame(engine::FrameImage& out) const {
  if (!drawn_ || framebuffer_ == 0) return false;
  // The framebuffer is at least 1 by 1, so the last row's index below cannot wrap around.
  out.width = framebufferSize_.x;
  out.height = framebufferSize_.y;
  const size_t row = static_cast<size_t>(out.width) * 4;
  out.rgba.resize(row * static_cast<size_t>(out.height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The graphics card counts rows from the bottom, images from the top.
  for (size_t top = 0, bottom = static_cast<size_t>(out.height) - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * row));
  for (size_t i = 3; i < out.rgba.size(); i += 4)
    out.rgba[i] = 255;  // a screenshot is opaque
  return true;
}

GLenum Window::TakeError() {
  GLenum first = glGetError();
  // GL may hold several error flags and hands out one per call; the rest are drained so they are
  // not blamed on later work.
  while (glGetError() != GL_NO_ERROR) {
  }
  return first;
}

}  // namespace platform
