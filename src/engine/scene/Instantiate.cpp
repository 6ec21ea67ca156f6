/*
 * Builds a copy in a fixed order: copy the hierarchy, place it in its scene, set its position and
 * rotation, then awaken it. The overload without a position takes both values from the original
 * and forwards to the other.
 */
#include "engine/scene/Instantiate.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Access.hpp"
#include "engine/scene/internal/HierarchyCopier.hpp"

namespace engine {

SceneObject& Instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                         Transform* parent) {
  World& world = original.world();
  Scene& scene = parent != nullptr ? parent->sceneObject().scene() : world.activeScene();
  internal::HierarchyCopier copier(world);
  std::unique_ptr<SceneObject> copy = copier.Copy(original, scene);
  SceneObject& placed =
      internal::Access::Place(std::move(copy), scene, parent != nullptr ? &parent->sceneObject() : nullptr);
  // Comes before Awaken, so that the copy's OnCreate and OnEnable already find it in its final
  // place.
  placed.transform().SetPositionAndRotation(position, rotation);
  internal::Access::Awaken(world, {&placed});
  return placed;
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

}  // namespace engine
