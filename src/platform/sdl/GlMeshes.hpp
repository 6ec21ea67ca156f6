#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstddef>

#include "engine/render/MeshShape.hpp"

namespace platform {

// The primitive shapes on the graphics card, each with room for per-instance data: a model matrix
// (attributes 3 to 6), a colour (attribute 7) and a surface (attribute 8) read from the instance
// buffer. Vertices hold a position (0), a normal (1), a picture coordinate (2) and, on rounded
// shapes, the way the rounding moves them (9).
class GlMeshes {
 public:
  GlMeshes() = default;
  ~GlMeshes();
  GlMeshes(const GlMeshes&) = delete;
  GlMeshes& operator=(const GlMeshes&) = delete;

  void Build(GLuint instanceBuffer);
  // Drops every handle without freeing it: the context that held them is gone.
  void Forget();
  // Draws `count` instances of the shape whose data starts `first` instances into the buffer, with
  // fewer triangles when `coarse`; gives the number of triangles drawn.
  size_t Draw(engine::MeshShape shape, bool coarse, size_t first, size_t count) const;

 private:
  struct Mesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
  };
  GLuint instanceBuffer_ = 0;
  // Fine, then coarse.
  std::array<std::array<Mesh, engine::kMeshShapeCount>, 2> meshes_{};
};

}  // namespace platform
