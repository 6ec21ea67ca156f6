/*
 * Duplicates a subtree by recursion in BuildObjects, which records pairs of original and copy,
 * then lets each component's type copy the fields. The copier passes itself along so that Map can
 * redirect references. Fields wait until the whole tree exists, because one may refer to an object
 * built later.
 */
#include "engine/scene/internal/HierarchyCopier.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Hierarchy.hpp"

namespace engine::internal {

std::unique_ptr<SceneObject> HierarchyCopier::Copy(const SceneObject& original, Scene& scene) {
  // Pairs from an earlier copy must not redirect references in this one.
  copies_.clear();
  components_.clear();
  copies_.reserve(64);
  components_.reserve(48);
  std::unique_ptr<SceneObject> copy = BuildObjects(original, scene);
  // Map uses a binary search, so this must precede the first CopyFields.
  std::sort(copies_.begin(), copies_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [source, target] : components_) {
    source->type().CopyFields(source, target, *this);
  }
  return copy;
}

std::unique_ptr<SceneObject> HierarchyCopier::BuildObjects(const SceneObject& original, Scene& scene) {
  std::unique_ptr<SceneObject> copy(new SceneObject(world_, scene, original.name()));
  copy->tag_ = original.tag_;
  // activeInHierarchy_ is not copied, as it depends on the new parent and is worked out on coming
  // to life.
  copy->activeSelf_ = original.activeSelf_;
  copy->hideFlags_ = original.hideFlags_;
  copies_.emplace_back(&original, copy.get());
  copies_.emplace_back(&original.transform(), &copy->transform());
  components_.emplace_back(&original.transform(), &copy->transform());

  // Starts at 1 because the transform comes with the new object and is already paired above.
  for (size_t i = 1; i < original.componentCount(); ++i) {
    const Component& source = original.component(i);
    std::unique_ptr<Component> made = source.type().CreateComponent();
    if (!made) {
      Log::Error("cannot copy a " + source.type().name() + " of " + original.name() +
                 ": it has no default form");
      // Left unpaired, so references to this component keep pointing at the original.
      continue;
    }
    made->type_ = &source.type();
    Component& target = copy->Attach(std::move(made));
    copies_.emplace_back(&source, &target);
    components_.emplace_back(&source, &target);
  }
  for (const auto& child : original.children_) {
    Hierarchy::Put(BuildObjects(*child, scene), scene, copy.get());
  }
  return copy;
}

std::shared_ptr<detail::Anchor> HierarchyCopier::Map(const std::shared_ptr<detail::Anchor>& original) const {
  const Object* target = original ? original->object : nullptr;
  if (target == nullptr) return original;
  auto found = std::lower_bound(copies_.begin(), copies_.end(), target,
                                [](const auto& entry, const Object* key) { return entry.first < key; });
  // A target outside the copied hierarchy has no pair, so the copy shares that reference with the
  // original.
  return found != copies_.end() && found->first == target ? found->second->anchor() : original;
}

}  // namespace engine::internal
