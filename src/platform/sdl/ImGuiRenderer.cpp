/*
 * Turns ImGui's draw lists into indexed triangle draws with one shader program, one vertex array
 * and two buffers that are refilled for each list. Start builds these and uploads the font atlas,
 * so it needs a current ImGui context as well as a graphics one, and has to succeed before Draw.
 * The atlas handle travels through ImGui itself: UploadFonts stores it as the texture id, and Draw
 * reads it back from the commands. Draw sets the blending, culling, depth and scissor state it
 * relies on.
 */
#include "platform/sdl/ImGuiRenderer.hpp"

#include <imgui.h>

#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/sdl/SceneShaders.hpp"

namespace platform {
namespace {

// Written once for both graphics APIs: only the version lines differ.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Text and plain shapes share this one shader: ImGui points untextured shapes at a white texel of
// the atlas, which leaves the vertex colour as it is.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragment;
void main() {
  fragment = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

ImGuiRenderer::~ImGuiRenderer() {
  if (fonts_ != 0) glDeleteTextures(1, &fonts_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (vertices_ != 0) glDeleteBuffers(1, &vertices_);
  if (indices_ != 0) glDeleteBuffers(1, &indices_);
}

bool ImGuiRenderer::Start(bool es) {
  const std::string version = ShaderVersionLines(es);
  // The version lines go in front because GLSL accepts nothing but blanks and comments before
  // them. A failure returns before any buffer has been made.
  if (!program_.Build("user interface", (version + kVertex).c_str(), (version + kFragment).c_str()))
    return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  // The vertex array records this binding, so it has to be made while vao_ is bound; Draw then
  // gets the index buffer back just by binding vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  PointAttributes(0);
  glBindVertexArray(0);
  UploadFonts();
  return true;
}

void ImGuiRenderer::Forget() {
  program_.Forget();
  vao_ = vertices_ = indices_ = fonts_ = 0;
}

// The vertex attributes from `firstVertex` on: OpenGL ES 3.0 has no draw with a base vertex.
void ImGuiRenderer::PointAttributes(size_t firstVertex) const {
  // Needs vao_ and vertices_ bound, as the pointers are recorded in the one and refer to the
  // other. With ImGui's default vertex of 20 bytes, firstVertex 100 starts reading at byte 2000.
  const size_t base = firstVertex * sizeof(ImDrawVert);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        BufferOffset(base + offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        BufferOffset(base + offsetof(ImDrawVert, uv)));
  // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        BufferOffset(base + offsetof(ImDrawVert, col)));
}

void ImGuiRenderer::UploadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // A later upload keeps the handle and replaces the image, so texture ids already given to ImGui
  // stay valid.
  if (fonts_ == 0) glGenTextures(1, &fonts_);
  glBindTexture(GL_TEXTURE_2D, fonts_);
  // The atlas has a single level, and the default minifying filter would need a whole chain.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Unpacking state is global to the context; a row length left by other code would shear the
  // atlas.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fonts_)));  // NOLINT
}

void ImGuiRenderer::Draw(const ImDrawData& data, int width, int height) {
  // An empty area has nothing to draw and would make the projection divide by zero.
  if (width <= 0 || height <= 0) return;
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over 0.5 gives 0.5
  // + 0.5 * 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  program_.Use();
  // Top and bottom are swapped because ImGui's y grows downwards. One unit is one pixel, counted
  // from the top left corner.
  program_.Set("uProjection", glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f));
  program_.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    // The pointers may still be shifted by the previous list's last command, so each list starts
    // again from vertex 0.
    unsigned int pointedAt = 0;
    PointAttributes(0);
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& command = list.CmdBuffer[c];
      // Callback commands are passed over without being called.
      if (command.UserCallback != nullptr) continue;
      const ImVec4 clip = command.ClipRect;
      if (clip.z <= clip.x || clip.w <= clip.y) continue;
      // The scissor box counts from the bottom: with height 600, a clip from y 100 to 150 starts
      // at 450 and is 50 high. Empty boxes were skipped above, as a negative size is an error in
      // OpenGL.
      glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(static_cast<float>(height) - clip.w),
                static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
      glBindTexture(GL_TEXTURE_2D,
                    static_cast<GLuint>(reinterpret_cast<intptr_t>(command.GetTexID())));  // NOLINT
      // Indices count from the command's own first vertex, so the pointers move instead; this
      // happens only when the offset changes.
      if (command.VtxOffset != pointedAt) {
        pointedAt = command.VtxOffset;
        PointAttributes(pointedAt);
      }
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount),
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     BufferOffset(command.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace platform
