#pragma once

#include "engine/render/RenderList.hpp"

namespace engine {

class World;

// Gathers what the main camera sees into a render list: the sun, the fog, the sky, the strongest
// point lights in view (lamps and the short lights of effects) within the graphics quality's
// budget, every live mesh renderer whose bounds reach into the camera's view (the rest counted as
// culled), grouped so that each shape and material is one instanced draw, the effects' particles
// by kind and their marks. A shake of the effects turns the view.
class RenderCollector {
 public:
  // `aspect` is the screen's width over its height. Without a main camera the list says so and holds
  // nothing to draw.
  static void Collect(const World& world, float aspect, RenderList& out);
};

}  // namespace engine
