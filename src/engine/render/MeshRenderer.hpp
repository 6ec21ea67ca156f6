#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "engine/core/Color.hpp"
#include "engine/render/MeshShape.hpp"
#include "engine/render/SurfaceMaterial.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// Shows a primitive shape at its object's transform, lit by the scene's lights: in its colour, made
// of a material (whose detail and normals are projected onto the shape from its three axes, so that
// stretched shapes are not smeared), or with a picture wrapped onto it and tinted by the colour.
// Drawn while enabled on an active object.
class MeshRenderer : public Behaviour {
 public:
  MeshShape shape = MeshShape::Box;
  Color color;
  std::shared_ptr<const Picture> picture;
  bool castShadows = true;
  SurfaceMaterial material = SurfaceMaterial::None;
  // How often the material's pattern repeats over a metre.
  float tiling = 0.5f;
  // The pattern is laid in the world's space rather than the shape's, so that neighbouring level
  // pieces run on into each other; for what stands still.
  bool worldMapping = false;
  // The rounding of a RoundedBox's edges, in metres (at most half its thinnest side).
  float bevel = 0.04f;
  // How brightly it shines by itself (lamps, eyes, glowing cores): 0 for not at all, 1 as bright as
  // its colour in full light.
  float emission = 0.0f;

  static void Describe(TypeBuilder<MeshRenderer, Behaviour>& t);
};

}  // namespace engine
