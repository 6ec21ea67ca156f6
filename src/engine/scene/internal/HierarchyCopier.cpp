/*
 * Clones a subtree so that handles between its parts lead to the clone's parts, while handles to
 * anything outside keep their target. BuildObjects recursively makes the tree, notes each clone in
 * its original's anchor and pairs the components; Copy then copies fields pair by pair, with Map
 * redirecting handles through those anchors.
 */
#include "engine/scene/internal/HierarchyCopier.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Hierarchy.hpp"

namespace engine::internal {

std::unique_ptr<SceneObject> HierarchyCopier::Copy(const SceneObject& original, Scene& scene) {
  marked_.clear();
  components_.clear();
  // Room for a typical template at once (a copier serves one copy), rather than growing step by step.
  marked_.reserve(64);
  components_.reserve(48);
  std::unique_ptr<SceneObject> copy = BuildObjects(original, scene);
  // Waits for the whole tree: a root's field may refer to a grandchild, whose anchor has no copy
  // before BuildObjects reaches it.
  for (const auto& [source, target] : components_) {
    source->type().CopyFields(source, target, *this);
  }
  // A mark left behind would let a later copy redirect its handles into this one.
  for (detail::Anchor* anchor : marked_)
    anchor->copy = nullptr;
  return copy;
}

std::unique_ptr<SceneObject> HierarchyCopier::BuildObjects(const SceneObject& original, Scene& scene) {
  std::unique_ptr<SceneObject> copy(
      new SceneObject(world_, scene, original.name(), original.components_.size()));
  copy->tag_ = original.tag_;
  copy->activeSelf_ = original.activeSelf_;
  copy->hideFlags_ = original.hideFlags_;
  copy->children_.reserve(original.children_.size());
  Remember(original, *copy);
  Remember(original.transform(), copy->transform());
  components_.emplace_back(&original.transform(), &copy->transform());

  // Index 0 is the transform, which the new object already has.
  for (size_t i = 1; i < original.componentCount(); ++i) {
    const Component& source = original.component(i);
    std::unique_ptr<Component> made = source.type().CreateComponent();
    if (!made) {
      Log::Error("cannot copy a " + source.type().name() + " of " + original.name() +
                 ": it has no default form");
      // Never remembered, so copied handles to this component still point at the original.
      continue;
    }
    made->type_ = &source.type();
    Component& target = copy->Attach(std::move(made));
    Remember(source, target);
    components_.emplace_back(&source, &target);
  }
  for (const auto& child : original.children_) {
    Hierarchy::Put(BuildObjects(*child, scene), scene, copy.get());
  }
  return copy;
}

void HierarchyCopier::Remember(const Object& original, Object& copy) {
  // Without an anchor no handle points here, so Map is never asked for it.
  if (!original.hasAnchor()) return;
  detail::Anchor& anchor = *original.anchor();
  anchor.copy = &copy;
  marked_.push_back(&anchor);
  // Made now, beside the copy, rather than later wherever the first reference to it is copied.
  copy.anchor();
}

detail::AnchorHold HierarchyCopier::Map(const detail::AnchorHold& original) const {
  // Unchanged when empty, when the target is gone, or when it lies outside the copied tree.
  if (!original || original->object == nullptr || original->copy == nullptr) return original;
  return original->copy->anchor();
}

}  // namespace engine::internal
