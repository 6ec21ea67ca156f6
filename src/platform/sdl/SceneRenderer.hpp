#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/render/RenderList.hpp"
#include "platform/sdl/GlMeshes.hpp"
#include "platform/sdl/GlProgram.hpp"

namespace platform {

// Draws a render list into the bound framebuffer: the sun's shadow map first, then every solid batch
// as one instanced draw lit by the sun, the ambient term and the fog, then the glowing effects
// blended on top.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Start();
  // `framebuffer` is the target, of `width` by `height` pixels.
  void Draw(const engine::RenderList& list, GLuint framebuffer, int width, int height);
  // The picture on the graphics card, uploaded on first use; a white texel for none.
  GLuint TextureOf(const std::shared_ptr<const engine::Picture>& picture);
  // Number of draw calls of the last frame.
  size_t drawCalls() const { return drawCalls_; }

 private:
  void UploadInstances(const engine::RenderList& list);
  glm::mat4 LightViewProjection(const engine::RenderList& list) const;
  void DrawShadows(const engine::RenderList& list, const glm::mat4& lightViewProjection);
  void DrawBatches(const engine::RenderList& list, bool glowing);

  GlProgram lit_;
  GlProgram depth_;
  GlMeshes meshes_;
  GLuint instances_ = 0;
  GLuint shadowMap_ = 0;
  GLuint shadowFramebuffer_ = 0;
  GLuint white_ = 0;
  std::vector<size_t> firsts_;  // where each batch's instances start in the buffer
  std::vector<engine::DrawInstance> staging_;
  std::map<std::shared_ptr<const engine::Picture>, GLuint> textures_;
  size_t drawCalls_ = 0;
};

}  // namespace platform
