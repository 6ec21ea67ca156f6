/*
 * Builds a scene object around its transform, switches its own active flag, and takes ownership of
 * components, leaving activation and joining to the world's lifecycle.
 */
#include "engine/scene/SceneObject.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine {

SceneObject::SceneObject(World& world, Scene& scene, std::string name, size_t componentRoom)
    : world_(&world), scene_(&scene), name_(std::move(name)) {
  // Made by hand because AddComponent refuses a Transform; it is always component 0.
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  static_cast<Component&>(*transform).type_ = &TypeOf<Transform>();
  static_cast<Component&>(*transform).object_ = this;
  components_.reserve(componentRoom);
  components_.push_back(std::move(transform));
}

// Members die in reverse order of declaration: children before this object's components.
SceneObject::~SceneObject() = default;

void SceneObject::Describe(TypeBuilder<SceneObject>& t) {
  t.Operation("SetActive", &SceneObject::SetActive);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // During destruction only the flag changes; activation is not recomputed.
  if (!destroying_) world_->lifecycle_->RefreshActivation(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& attached = *component;
  attached.object_ = this;
  components_.push_back(std::move(component));
  return attached;
}

Component& SceneObject::AttachAndJoin(std::unique_ptr<Component> component) {
  Component& attached = Attach(std::move(component));
  // Joins last: OnCreate may run in here and needs the owner set.
  world_->lifecycle_->Join(attached);
  return attached;
}

}  // namespace engine
