#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstddef>

#include "engine/render/SurfaceMaterial.hpp"

namespace platform {

// The textures the scene renderer makes in code rather than reads: every material's detail and
// normals (a layer each of two texture arrays, made when a material is first drawn, so that a
// scene pays only for what it shows), the particles' and the marks' sprites and the sky's clouds.
// Each is made again from its recipe whenever it is needed, so nothing here has to be kept but the
// handles.
class GlTextures {
 public:
  static constexpr int kMaterialSize = 256;
  static constexpr int kSpriteSize = 64;
  static constexpr int kDecalSize = 128;
  static constexpr int kCloudSize = 256;

  GlTextures() = default;
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  void Build();
  // Drops every handle without freeing it (the context that held them is gone); Build makes them
  // again from their recipes, each material when it is next drawn.
  void Forget();
  // Makes the material's layers when they have not been made yet.
  void Prepare(engine::SurfaceMaterial material);

  GLuint detail() const { return detail_; }
  GLuint normals() const { return normals_; }
  GLuint sprites() const { return sprites_; }
  GLuint decals() const { return decals_; }
  GLuint clouds() const { return clouds_; }
  // Bytes these textures take on the graphics card, their smaller levels included.
  size_t bytes() const { return bytes_; }

 private:
  std::array<bool, engine::kSurfaceMaterialCount> made_{};
  GLuint detail_ = 0;
  GLuint normals_ = 0;
  GLuint sprites_ = 0;
  GLuint decals_ = 0;
  GLuint clouds_ = 0;
  size_t bytes_ = 0;
};

}  // namespace platform
