#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/content/Picture.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/MeshShape.hpp"
#include "engine/render/ParticleLook.hpp"

namespace engine {

// One shape to draw: where (object to world), in what colour, and of what surface: the material's
// layer, its repeats a metre (negative where it is laid in world space), how brightly it shines by
// itself, the rounding of a rounded box.
struct DrawInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec4 surface{0.0f, 0.5f, 0.0f, 0.0f};
};

// Every instance of one shape with one picture, drawn in one call (the materials are layers of one
// texture, chosen per instance).
struct DrawBatch {
  MeshShape shape = MeshShape::Box;
  std::shared_ptr<const Picture> picture;
  bool castShadows = true;
  // Small on the screen: drawn with fewer triangles.
  bool coarse = false;
  std::vector<DrawInstance> instances;
};

// A particle as drawn: its centre and size across, its colour, and the way it is stretched (world
// metres from its head back to its tail) with its turn in radians.
struct ParticleInstance {
  glm::vec4 centreSize{0.0f};
  glm::vec4 color{1.0f};
  glm::vec4 axis{0.0f};
};

// Every particle of one kind, drawn in one call.
struct ParticleBatch {
  ParticleKind kind = ParticleKind::Flash;
  std::vector<ParticleInstance> instances;
};

// A mark on a surface: its centre and size, its normal (w: the kind), a direction along the
// surface, its tint and opacity.
struct DecalInstance {
  glm::vec4 centreSize{0.0f};
  glm::vec4 normalKind{0.0f, 1.0f, 0.0f, 0.0f};
  glm::vec4 tangent{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 color{1.0f};
};

// A point light lit this frame; its colour times its intensity, as the artist gave it.
struct PointLightInstance {
  glm::vec3 position{0.0f};
  float range = 1.0f;
  glm::vec3 color{1.0f};
};

// The sky behind everything, where the scene has one.
struct SkyLook {
  glm::vec3 zenith{0.27f, 0.48f, 0.80f};
  glm::vec3 horizon{0.70f, 0.82f, 0.92f};
  glm::vec3 ground{0.42f, 0.40f, 0.36f};
  glm::vec3 sun{1.0f, 0.95f, 0.85f};
  float sunSize = 2.5f;  // degrees across
  float cloudCover = 0.4f;
  glm::vec3 cloudColor{1.0f};
  glm::vec2 cloudOffset{0.0f};  // metres the clouds have drifted
  float stars = 0.0f;
};

// What one frame shows, gathered from the scene without any graphics call: the camera, the lights,
// the sky, the visible shapes grouped by shape and material, the particles by kind and the marks.
// The back end turns it into drawing.
struct RenderList {
  static constexpr size_t kMaxPointLights = 8;

  bool hasCamera = false;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
  float nearPlane = 0.1f;
  float farPlane = 500.0f;
  Color background{0.53f, 0.72f, 0.90f, 1.0f};

  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
  glm::vec3 lightColor{1.0f};                   // times the intensity
  glm::vec3 ambient{0.4f};                      // from the sky
  glm::vec3 groundAmbient{0.25f};               // from the ground
  bool shadows = false;
  int shadowMapSize = 2048;
  bool surfaceDetail = true;
  glm::vec3 fogColor{0.7f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;  // at or below fogStart: no fog
  float exposure = 1.0f;
  bool hasSky = false;
  SkyLook sky;

  std::vector<DrawBatch> batches;
  std::array<ParticleBatch, kParticleKindCount> particles;
  std::vector<DecalInstance> decals;
  std::vector<PointLightInstance> pointLights;
  size_t drawn = 0;
  size_t culled = 0;

  // Empties the batches but keeps their memory for the next frame.
  void Clear();
  // The batch of a shape and material, made when missing.
  DrawBatch& BatchFor(MeshShape shape, const std::shared_ptr<const Picture>& picture, bool castShadows,
                      bool coarse);
  size_t particleCount() const;
};

}  // namespace engine
