#pragma once

#include "engine/render/RenderList.hpp"

namespace engine {

class World;

// Gathers what the main camera sees into a render list: the light, the fog, every live mesh renderer
// and effect whose bounds reach into the camera's view (the rest counted as culled), grouped so that
// each shape and material is one instanced draw.
class RenderCollector {
 public:
  // `aspect` is the screen's width over its height. Without a main camera the list says so and holds
  // nothing to draw.
  static void Collect(const World& world, float aspect, RenderList& out);
};

}  // namespace engine
