#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace engine::internal {

// Every edit of the object tree (parents, children, the roots of scenes) goes through here, so that
// an object's parent, its scene and the list that owns it always agree.
class Hierarchy {
 public:
  // Appends `object` to the children of `parent`, or with none to the roots of `scene`, and moves
  // its whole subtree into that scene.
  static SceneObject& Put(std::unique_ptr<SceneObject> object, Scene& scene, SceneObject* parent);
  // Takes `object` out of the list that owns it; null when no list holds it. Searches from the end:
  // the youngest objects are the ones most often taken.
  static std::unique_ptr<SceneObject> Take(SceneObject& object);
  // Takes every root of `scene` for which `leaves` holds, keeping the others in order.
  template <class Predicate>
  static std::vector<std::unique_ptr<SceneObject>> TakeRoots(Scene& scene, Predicate&& leaves);

  static size_t SiblingIndex(const SceneObject& object);
  static void SetSiblingIndex(SceneObject& object, size_t index);

  // Pre-order walk of a subtree: the object, then its children in order.
  template <class Visit>
  static void VisitTree(SceneObject& object, Visit&& visit);

 private:
  static std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(const SceneObject& object);
  static std::vector<std::unique_ptr<SceneObject>>& RootsOf(Scene& scene);
  static void SetSceneOfTree(SceneObject& object, Scene& scene);
};

template <class Predicate>
std::vector<std::unique_ptr<SceneObject>> Hierarchy::TakeRoots(Scene& scene, Predicate&& leaves) {
  std::vector<std::unique_ptr<SceneObject>> taken;
  auto& roots = RootsOf(scene);
  size_t kept = 0;
  for (auto& root : roots) {
    if (leaves(*root)) {
      taken.push_back(std::move(root));
    } else {
      roots[kept++] = std::move(root);
    }
  }
  roots.resize(kept);
  return taken;
}

template <class Visit>
void Hierarchy::VisitTree(SceneObject& object, Visit&& visit) {
  visit(object);
  // By index: a visit may add children, which are then visited too.
  for (size_t i = 0; i < object.childCount(); ++i)
    VisitTree(object.child(i), visit);
}

}  // namespace engine::internal
