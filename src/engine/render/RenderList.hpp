#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/content/Picture.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/MeshShape.hpp"

namespace engine {

// One shape to draw: where (object to world) and in what colour.
struct DrawInstance {
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
};

// Every instance of one shape with one material, drawn in one call. Glowing batches (effects) are
// drawn after the solid ones, blended and without shadows.
struct DrawBatch {
  MeshShape shape = MeshShape::Box;
  std::shared_ptr<const Picture> picture;
  bool glowing = false;
  bool castShadows = true;
  // Small on the screen: drawn with fewer triangles.
  bool coarse = false;
  std::vector<DrawInstance> instances;
};

// What one frame shows, gathered from the scene without any graphics call: the camera, the light
// and the visible shapes grouped by shape and material. The back end turns it into drawing.
struct RenderList {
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
  glm::vec3 ambient{0.4f};
  bool shadows = false;
  glm::vec3 fogColor{0.7f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;  // at or below fogStart: no fog

  std::vector<DrawBatch> batches;
  size_t drawn = 0;
  size_t culled = 0;

  // Empties the batches but keeps their memory for the next frame.
  void Clear();
  // The batch of a shape and material, made when missing.
  DrawBatch& BatchFor(MeshShape shape, const std::shared_ptr<const Picture>& picture, bool glowing,
                      bool castShadows, bool coarse);
};

}  // namespace engine
