#pragma once

#include <memory>
#include <vector>

#include "engine/reflect/FieldInfo.hpp"

namespace engine {

class Component;
class SceneObject;
class Scene;
class World;

namespace internal {

// Builds a copy of a hierarchy in two passes: first every object and component, then every field,
// with references into the original redirected to the copy.
class HierarchyCopier final : private RefRemap {
 public:
  explicit HierarchyCopier(World& world) : world_(world) {}

  // The copy, not yet in any scene's list: the caller places it and brings it to life.
  std::unique_ptr<SceneObject> Copy(const SceneObject& original, Scene& scene);

 private:
  std::unique_ptr<SceneObject> BuildObjects(const SceneObject& original, Scene& scene);
  // Marks `copy` as the copy of `original` when anything may refer to the original.
  void Remember(const Object& original, Object& copy);
  detail::AnchorHold Map(const detail::AnchorHold& original) const override;

  World& world_;
  // The anchors of the originals that handles point to, each carrying its copy while the copy is
  // made (a lookup that costs the same at any size, where a sorted table grew with the hierarchy).
  std::vector<detail::Anchor*> marked_;
  std::vector<std::pair<const Component*, Component*>> components_;
};

}  // namespace internal
}  // namespace engine
