#pragma once

#include "engine/core/Color.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// The scene's sun: a directional light shining along its object's forward, casting shadows, with
// the ambient light of sky and ground that fills what it does not reach and the distance fog of the scene.
// The first live one is used; a scene without one is drawn with a soft light from above.
class Light : public Behaviour {
 public:
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  // The ambient light from the sky above and from the ground below: surfaces facing up take the
  // first, facing down the second, and those between a blend of them.
  Color ambientColor{0.35f, 0.38f, 0.45f, 1.0f};
  Color groundColor{0.22f, 0.21f, 0.2f, 1.0f};
  // Fog blends towards fogColor from fogStart to fogEnd metres from the camera; fogEnd at or below
  // fogStart turns it off.
  Color fogColor{0.62f, 0.72f, 0.82f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 160.0f;

  static void Describe(TypeBuilder<Light, Behaviour>& t);
};

}  // namespace engine
