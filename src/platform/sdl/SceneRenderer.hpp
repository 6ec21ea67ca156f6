#pragma once

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/RenderList.hpp"
#include "platform/sdl/GlMeshes.hpp"
#include "platform/sdl/GlProgram.hpp"
#include "platform/sdl/GlTextures.hpp"
#include "platform/sdl/SceneShaders.hpp"

namespace platform {

// Draws a render list into the bound framebuffer: the sun's shadow map first, then every solid batch
// as one instanced draw lit by the sun, the ambient light of sky and ground, the point lights and
// the fog, in linear light through a tone map; then the marks on the surfaces, the sky where
// nothing else is, and the particles, one draw per kind.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // With `es`, the shaders are built as OpenGL ES's (the same sources under another version line).
  bool Start(bool es = false);
  // Drops every handle without freeing it: the context that held them is gone. Start makes them
  // again from what the CPU keeps (shader sources, shapes, recipes), and each picture is uploaded
  // again when it is next drawn.
  void Forget();
  // `framebuffer` is the target, of `width` by `height` pixels.
  void Draw(const engine::RenderList& list, GLuint framebuffer, int width, int height);
  // A frame with no scene in it (hidden behind an opaque interface): the target cleared to black, and
  // no draw calls or triangles counted.
  void Clear(GLuint framebuffer, int width, int height);
  // The picture on the graphics card, uploaded on first use; a white texel for none.
  GLuint TextureOf(const std::shared_ptr<const engine::Picture>& picture);
  // Draw calls and triangles of the last frame (the shadow pass's included), and the bytes the
  // scene's textures take on the graphics card.
  size_t drawCalls() const { return drawCalls_; }
  size_t triangles() const { return triangles_; }
  size_t textureBytes() const;

 private:
  void UploadInstances(const engine::RenderList& list);
  void MakeBuffers();
  void MakeShadowMap(int size);
  glm::mat4 LightViewProjection(const engine::RenderList& list) const;
  void DrawShadows(const engine::RenderList& list, const glm::mat4& lightViewProjection);
  void DrawSolids(const engine::RenderList& list, const glm::mat4& lightViewProjection);
  void DrawDecals(const engine::RenderList& list, const glm::mat4& viewProjection, glm::vec3 tint);
  void DrawSky(const engine::RenderList& list, const glm::mat4& viewProjection);
  void DrawParticles(const engine::RenderList& list, const glm::mat4& viewProjection, glm::vec3 tint);
  const GlProgram& program(ShaderProgram which) const { return programs_[static_cast<size_t>(which)]; }

  std::array<GlProgram, kShaderProgramCount> programs_;
  GlMeshes meshes_;
  GlTextures generated_;
  GLuint instances_ = 0;
  GLuint quad_ = 0;
  GLuint particleVao_ = 0;
  GLuint particleInstances_ = 0;
  GLuint decalVao_ = 0;
  GLuint decalInstances_ = 0;
  GLuint skyVao_ = 0;
  GLuint shadowMap_ = 0;
  GLuint shadowFramebuffer_ = 0;
  int shadowSize_ = 0;
  GLuint white_ = 0;
  std::vector<size_t> firsts_;  // where each batch's instances start in the buffer
  std::vector<engine::DrawInstance> staging_;
  std::vector<engine::ParticleInstance> particleStaging_;
  std::vector<size_t> particleFirsts_;
  std::map<std::shared_ptr<const engine::Picture>, GLuint> textures_;
  size_t pictureBytes_ = 0;
  size_t drawCalls_ = 0;
  size_t triangles_ = 0;
};

}  // namespace platform
