#pragma once

#include <epoxy/gl.h>

#include "platform/sdl/GlProgram.hpp"

struct ImDrawData;

namespace platform {

// Draws what Dear ImGui put together for a frame (the user interface) over the bound framebuffer,
// and keeps its font atlas on the graphics card.
class ImGuiRenderer {
 public:
  ImGuiRenderer() = default;
  ~ImGuiRenderer();
  ImGuiRenderer(const ImGuiRenderer&) = delete;
  ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

  // With `es`, the shaders are built as OpenGL ES's.
  bool Start(bool es = false);
  // Drops every handle without freeing it: the context that held them is gone. Start makes them
  // again, the font atlas from ImGui's own copy.
  void Forget();
  // Uploads the atlas of the current ImGui context's fonts again (after a change of size).
  void UploadFonts();
  void Draw(const ImDrawData& data, int width, int height);

 private:
  void PointAttributes(size_t firstVertex) const;

  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  GLuint fonts_ = 0;
};

}  // namespace platform
