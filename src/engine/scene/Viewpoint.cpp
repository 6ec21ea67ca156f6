/*
 * Picks the main viewpoint in one pass over the world's viewpoints and describes depth as a field.
 */
#include "engine/scene/Viewpoint.hpp"

#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

Viewpoint::~Viewpoint() = default;

void Viewpoint::Describe(TypeBuilder<Viewpoint, Behaviour>& t) {
  t.Field("depth", &Viewpoint::depth);
}

Viewpoint* Viewpoint::Main(const World& world) {
  // Stays null when none qualifies. For depths 1, 3, 3 the first 3 wins, since a later one must be
  // strictly greater.
  Viewpoint* main = nullptr;
  for (Viewpoint* viewpoint : world.FindAll<Viewpoint>()) {
    if (!viewpoint->isActiveAndEnabled() || !viewpoint->sceneObject().CompareTag(kMainTag)) continue;
    // A depth that is no number ranks below every other.
    if (main == nullptr || viewpoint->depth > main->depth ||
        (std::isnan(main->depth) && !std::isnan(viewpoint->depth)))
      main = viewpoint;
  }
  return main;
}

}  // namespace engine
