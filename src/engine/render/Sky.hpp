#pragma once

#include "engine/core/Color.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// The sky of a scene, drawn wherever nothing else is: a gradient from the horizon up to the zenith,
// the ground's colour below the horizon, the sun's disc where the scene's light comes from, clouds
// drifting with the game's time, and stars at night. `exposure` sets how bright the whole frame is
// shown (the renderer's tone map). The first live one is used; without one the camera's background
// colour fills the empty screen.
class Sky : public Behaviour {
 public:
  Color zenithColor{0.27f, 0.48f, 0.80f, 1.0f};
  Color horizonColor{0.70f, 0.82f, 0.92f, 1.0f};
  Color groundColor{0.42f, 0.40f, 0.36f, 1.0f};
  Color sunColor{1.0f, 0.95f, 0.85f, 1.0f};
  // The sun's disc, degrees across; 0 hides it.
  float sunSize = 2.5f;
  // How much of the sky clouds cover, 0 to 1.
  float cloudCover = 0.4f;
  Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Metres a second the clouds drift.
  float cloudSpeed = 2.0f;
  // How many stars show, 0 to 1.
  float stars = 0.0f;
  float exposure = 1.0f;

  static void Describe(TypeBuilder<Sky, Behaviour>& t);
};

}  // namespace engine
