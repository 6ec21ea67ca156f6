#include "platform/sdl/GlMeshes.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/RenderList.hpp"
#include "platform/sdl/GlProgram.hpp"

namespace platform {
namespace {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  // Rounded shapes only: the way this point moves out from the inner box as the rounding grows.
  glm::vec3 round{0.0f};
};

// Every shape's triangles wind the same way seen from outside, so that the renderer can skip the
// faces turned away from the camera.
struct Geometry {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  // A grid of (rows + 1) x (columns + 1) vertices from `at(u, v)`, joined into quads.
  template <class At>
  void Grid(int rows, int columns, At&& at) {
    // Counting from the vertices already there lets several grids share one Geometry, as the faces
    // of a box do.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) {
        vertices.push_back(at(static_cast<float>(c) / static_cast<float>(columns),
                              static_cast<float>(r) / static_cast<float>(rows)));
      }
    }
    // A row has one vertex more than it has quads: with 2 columns the stride is 3, and the first
    // quad joins vertices 0, 1, 3 and 4.
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r) {
      for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c) {
        const uint32_t a = base + r * stride + c;
        indices.insert(indices.end(), {a, a + stride, a + 1, a + 1, a + stride, a + stride + 1});
      }
    }
  }
};

constexpr float kPi = std::numbers::pi_v<float>;

Geometry Box() {
  Geometry g;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // u must not be parallel to n, or the cross product would be zero: x serves the top and
    // bottom, y the four sides.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(n, u);
    g.Grid(1, 1, [&](float a, float b) {
      return Vertex{0.5f * n + (a - 0.5f) * u + (b - 0.5f) * v, n, {a, b}};
    });
  }
  return g;
}

// A surface of revolution about y: radius and height along the profile at t in 0..1.
template <class Profile>
void Revolve(Geometry& g, int rows, int sides, Profile&& profile) {
  // The first and last columns meet in the same place but keep their own u, 0 and 1, so the
  // texture does not run backwards across the seam.
  g.Grid(rows, sides, [&](float u, float t) {
    const float angle = u * 2.0f * kPi;
    const auto [radius, height, normalY] = profile(t);
    const glm::vec3 around(std::sin(angle), 0.0f, std::cos(angle));
    // What is left of a unit normal beside normalY; the clamp keeps a rounding error from giving
    // the root of a negative number.
    const float side = std::sqrt(std::max(0.0f, 1.0f - normalY * normalY));
    return Vertex{around * radius + glm::vec3(0, height, 0),
                  glm::vec3(around * side) + glm::vec3(0, normalY, 0),
                  {u, t}};
  });
}

struct Ring {
  float radius;
  float height;
  float normalY;
};

// Rows and sides of the round shapes, fine and coarse.
struct Detail {
  int rows;
  int sides;
};

Geometry Sphere(Detail detail) {
  Geometry g;
  Revolve(g, detail.rows, detail.sides, [](float t) {
    const float polar = (1.0f - t) * kPi;  // from the bottom pole up
    // With radius 0.5 about the origin, the normal is the position doubled.
    return Ring{0.5f * std::sin(polar), -0.5f * std::cos(polar), -std::cos(polar)};
  });
  return g;
}

Geometry Capsule(Detail detail) {
  Geometry g;
  // Two half spheres of radius 0.5 joined by a side of height 1.
  Revolve(g, detail.rows + 2, detail.sides, [](float t) {
    // Each half sphere takes 0.45 of t and the side 0.1. Here t = 0 gives the tip at height -1,
    // and t = 0.45 the rim at -0.5, where the side begins.
    if (t <= 0.45f) {
      const float polar = (1.0f - t / 0.45f) * kPi * 0.5f;
      return Ring{0.5f * std::cos(polar), -0.5f - 0.5f * std::sin(polar), -std::sin(polar)};
    }
    if (t >= 0.55f) {
      const float polar = (t - 0.55f) / 0.45f * kPi * 0.5f;
      return Ring{0.5f * std::cos(polar), 0.5f + 0.5f * std::sin(polar), std::sin(polar)};
    }
    return Ring{0.5f, -0.5f + (t - 0.45f) / 0.1f, 0.0f};
  });
  return g;
}

Geometry Cylinder(Detail detail) {
  Geometry g;
  // Side and caps are separate strips, so the rim has vertices with both normals and the edge
  // stays sharp in the light.
  Revolve(g, 1, detail.sides, [](float t) { return Ring{0.5f, -1.0f + 2.0f * t, 0.0f}; });
  // The caps run inwards on top and outwards below, so that every face winds the same way seen from
  // outside.
  Revolve(g, 1, detail.sides, [](float t) { return Ring{0.5f * (1.0f - t), 1.0f, 1.0f}; });
  Revolve(g, 1, detail.sides, [](float t) { return Ring{0.5f * t, -1.0f, -1.0f}; });
  return g;
}

Geometry Plane() {
  Geometry g;
  g.Grid(1, 1, [](float a, float b) {
    // Ten units square with uv up to 5, so a repeating picture covers two units.
    return Vertex{{(b - 0.5f) * 10.0f, 0.0f, (a - 0.5f) * 10.0f}, {0, 1, 0}, {b * 5.0f, a * 5.0f}};
  });
  return g;
}

// A box whose edges and corners are rounded. Its points are kept on the box shrunk by the rounding,
// with the way each moves out from there (`round`), so that the vertex shader rounds by a radius in
// metres whatever the box's scale. Each face holds the rounding up to halfway round its edges,
// where the next face takes over: `steps` angles from flat to 45 degrees on each side.
Geometry RoundedBox(int steps) {
  Geometry g;
  std::vector<std::pair<float, float>> samples;  // position on the inner face (-0.5..0.5), slope
  for (int i = steps; i >= 0; --i)
    samples.emplace_back(-0.5f, -std::tan(static_cast<float>(i) / static_cast<float>(steps) * kPi * 0.25f));
  for (int i = 0; i <= steps; ++i)
    samples.emplace_back(0.5f, std::tan(static_cast<float>(i) / static_cast<float>(steps) * kPi * 0.25f));
  const int count = static_cast<int>(samples.size());
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 v = glm::cross(n, u);
    g.Grid(count - 1, count - 1, [&](float a, float b) {
      const auto& [pu, su] = samples[static_cast<size_t>(std::lround(a * static_cast<float>(count - 1)))];
      const auto& [pv, sv] = samples[static_cast<size_t>(std::lround(b * static_cast<float>(count - 1)))];
      const glm::vec3 out = glm::normalize(n + su * u + sv * v);
      return Vertex{0.5f * n + pu * u + pv * v, out, {a, b}, out};
    });
  }
  return g;
}

Geometry Make(engine::MeshShape shape, bool coarse) {
  const Detail detail = coarse ? Detail{6, 10} : Detail{12, 20};
  switch (shape) {
    case engine::MeshShape::Box:
      return Box();
    case engine::MeshShape::Sphere:
      return Sphere(detail);
    case engine::MeshShape::Capsule:
      return Capsule(detail);
    case engine::MeshShape::Cylinder:
      return Cylinder(detail);
    case engine::MeshShape::Plane:
      return Plane();
    case engine::MeshShape::RoundedBox:
      return RoundedBox(coarse ? 1 : 2);
  }
  return Box();
}

}  // namespace

GlMeshes::~GlMeshes() {
  for (auto& level : meshes_) {
    for (Mesh& mesh : level) {
      if (mesh.vao == 0) continue;
      glDeleteVertexArrays(1, &mesh.vao);
      glDeleteBuffers(1, &mesh.vertices);
      glDeleteBuffers(1, &mesh.indices);
    }
  }
}

void GlMeshes::Forget() {
  meshes_ = {};
  instanceBuffer_ = 0;
}

void GlMeshes::Build(GLuint instanceBuffer) {
  instanceBuffer_ = instanceBuffer;
  for (int index = 0; index < 2 * engine::kMeshShapeCount; ++index) {
    const bool coarse = index >= engine::kMeshShapeCount;
    const auto shape = static_cast<engine::MeshShape>(index % engine::kMeshShapeCount);
    const Geometry geometry = Make(shape, coarse);
    Mesh& mesh = meshes_[coarse ? 1 : 0][static_cast<size_t>(shape)];
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(Vertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), BufferOffset(offsetof(Vertex, round)));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(geometry.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint attribute = 3; attribute <= 8; ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribDivisor(attribute, 1);
    }
  }
  glBindVertexArray(0);
}

size_t GlMeshes::Draw(engine::MeshShape shape, bool coarse, size_t first, size_t count) const {
  const Mesh& mesh = meshes_[coarse ? 1 : 0][static_cast<size_t>(shape)];
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t base = first * sizeof(engine::DrawInstance);
  constexpr auto kStride = static_cast<GLsizei>(sizeof(engine::DrawInstance));
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(
        3 + column, 4, GL_FLOAT, GL_FALSE, kStride,
        BufferOffset(base + offsetof(engine::DrawInstance, model) + column * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kStride,
                        BufferOffset(base + offsetof(engine::DrawInstance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kStride,
                        BufferOffset(base + offsetof(engine::DrawInstance, surface)));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  return static_cast<size_t>(mesh.indexCount) / 3 * count;
}

}  // namespace platform
