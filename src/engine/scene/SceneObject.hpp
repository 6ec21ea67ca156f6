#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

class Scene;
class World;
namespace internal {
class Access;
class Hierarchy;
class HierarchyCopier;
class Lifecycle;
}  // namespace internal

// How a search over objects treats inactive ones.
struct FindOptions {
  bool includeInactive = false;
};

enum class HideFlags : uint8_t {
  None = 0,
  HideInHierarchy = 1,  // left out of listings (automation, debugging views)
  DontSave = 2,         // never written to a file
  HideAndDontSave = 3,
};

// A named node of a scene, with a tag, an active flag, a transform and an ordered list of
// components. Owned by its parent object, or by its scene when it is a root.
class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  HideFlags hideFlags() const { return hideFlags_; }
  void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  World& world() const { return *world_; }

  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject& child(size_t index) const { return *children_.at(index); }

  // Adds a component built from the arguments. Outside the template store and on an active object it gets
  // OnCreate and, when enabled, OnEnable before this returns.
  template <class T, class... A>
  T& AddComponent(A&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The first T on this object or below it, depth first; inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(FindOptions options = {}) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(FindOptions options = {}) const;
  template <class T>
  T* GetComponentInParent() const;

  size_t componentCount() const { return components_.size(); }
  Component& component(size_t index) const { return *components_.at(index); }

  // Registers the operations event lists may call on an object (SetActive).
  static void Describe(TypeBuilder<SceneObject>& t);

 private:
  friend class World;
  friend class Transform;
  friend class internal::Access;
  friend class internal::Hierarchy;
  friend class internal::HierarchyCopier;
  friend class internal::Lifecycle;

  // `componentRoom`: how many components, the transform included, it makes room for at once.
  SceneObject(World& world, Scene& scene, std::string name, size_t componentRoom = 4);
  // Appends a component; it comes to life with the object (for one not yet placed) or at once.
  Component& Attach(std::unique_ptr<Component> component);
  Component& AttachAndJoin(std::unique_ptr<Component> component);

  template <class T, class Visit>
  // Depth first from this object; `visit` returns false to stop the walk, and so does this.
  bool VisitComponentsBelow(bool includeInactive, Visit&& visit) const;

  World* world_;
  Scene* scene_;
  SceneObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // computed when the object joins its scene
  bool destroying_ = false;
  HideFlags hideFlags_ = HideFlags::None;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T, class... A>
T& SceneObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(!std::is_same_v<T, Transform>, "every scene object already has its transform");
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& added = *component;
  static_cast<Component&>(added).type_ = &TypeOf<T>();
  AttachAndJoin(std::move(component));
  return added;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> result;
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) result.push_back(found);
  }
  return result;
}

template <class T, class Visit>
bool SceneObject::VisitComponentsBelow(bool includeInactive, Visit&& visit) const {
  if (!includeInactive && !activeInHierarchy_) return true;
  for (const auto& component : components_) {
    if (auto* found = dynamic_cast<T*>(component.get())) {
      if (!visit(*found)) return false;
    }
  }
  for (const auto& child : children_) {
    if (!child->VisitComponentsBelow<T>(includeInactive, visit)) return false;
  }
  return true;
}

template <class T>
T* SceneObject::GetComponentInChildren(FindOptions options) const {
  T* result = nullptr;
  VisitComponentsBelow<T>(options.includeInactive, [&](T& found) {
    result = &found;
    return false;
  });
  return result;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(FindOptions options) const {
  std::vector<T*> result;
  VisitComponentsBelow<T>(options.includeInactive, [&](T& found) {
    result.push_back(&found);
    return true;
  });
  return result;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(FindOptions options) const {
  return object_->GetComponentInChildren<T>(options);
}

template <class T>
T* Component::GetComponentInChildren() const {
  return object_->GetComponentInChildren<T>();
}

}  // namespace engine
