#pragma once

#include "engine/core/Color.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// A light shining all around from its object (a street lamp, a glowing core), fading to nothing at
// `range` metres. Each frame the renderer lights the strongest of them as the camera sees them, as
// many as the graphics quality allows.
class PointLight : public Behaviour {
 public:
  Color color{1.0f, 0.9f, 0.7f, 1.0f};
  float intensity = 1.5f;
  float range = 10.0f;

  static void Describe(TypeBuilder<PointLight, Behaviour>& t);
};

}  // namespace engine
