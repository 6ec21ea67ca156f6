#pragma once

#include <memory>

#include "engine/content/Picture.hpp"
#include "engine/core/Color.hpp"
#include "engine/render/MeshShape.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// Shows a primitive shape at its object's transform, lit by the scene's light: in a flat colour, or
// with a picture wrapped onto it and tinted by the colour. Drawn while enabled on an active object.
class MeshRenderer : public Behaviour {
 public:
  MeshShape shape = MeshShape::Box;
  Color color;
  std::shared_ptr<const Picture> picture;
  bool castShadows = true;

  static void Describe(TypeBuilder<MeshRenderer, Behaviour>& t);
};

}  // namespace engine
