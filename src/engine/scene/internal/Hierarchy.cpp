/*
 * Links objects into the list that owns them, a parent's children_ or a scene's roots_, and
 * unlinks them again. SiblingsOf picks that list from parent_, so parent_ must be right before any
 * other call relies on it. Take hands ownership to the caller but leaves parent_ and scene_ as
 * they were; Put sets both.
 */
#include "engine/scene/internal/Hierarchy.hpp"

#include <algorithm>
#include <iterator>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::internal {

std::vector<std::unique_ptr<SceneObject>>& Hierarchy::RootsOf(Scene& scene) {
  return scene.roots_;
}

std::vector<std::unique_ptr<SceneObject>>& Hierarchy::SiblingsOf(const SceneObject& object) {
  return object.parent_ != nullptr ? object.parent_->children_ : object.scene_->roots_;
}

SceneObject& Hierarchy::Put(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent) {
  SceneObject& placed = *object;
  placed.parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(std::move(object));
    // The parent's scene wins over the scene argument.
    SetSceneOfTree(placed, *parent->scene_);
  } else {
    scene.roots_.push_back(std::move(object));
    SetSceneOfTree(placed, scene);
  }
  return placed;
}

std::unique_ptr<SceneObject> Hierarchy::Take(SceneObject& object) {
  auto& siblings = SiblingsOf(object);
  auto found = std::find_if(siblings.rbegin(), siblings.rend(),
                            [&](const auto& owned) { return owned.get() == &object; });
  if (found == siblings.rend()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*found);
  // The base of a reverse iterator lies one past its element, so stepping on once first makes it
  // point at the element itself.
  siblings.erase(std::next(found).base());
  return owned;
}

size_t Hierarchy::SiblingIndex(const SceneObject& object) {
  const auto& siblings = SiblingsOf(object);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == &object) return i;
  }
  return 0;
}

void Hierarchy::SetSiblingIndex(SceneObject& object, size_t index) {
  auto& siblings = SiblingsOf(object);
  const size_t from = SiblingIndex(object);
  // An index past the end means last: with 4 siblings, 9 becomes 3. The object must be in the
  // list, or size() - 1 could wrap.
  const size_t to = std::min(index, siblings.size() - 1);
  if (from == to) return;
  std::unique_ptr<SceneObject> moving = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  // The target counts positions after the erase: moving A to 2 in A B C D gives B C A D.
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
}

void Hierarchy::SetSceneOfTree(SceneObject& object, Scene& scene) {
  // A subtree always lies in one scene (every edit here keeps it so): already there, all of it is.
  if (object.scene_ == &scene) return;
  VisitTree(object, [&](SceneObject& each) { each.scene_ = &scene; });
}

}  // namespace engine::internal
