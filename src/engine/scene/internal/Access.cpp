/*
 * Holds no state of its own: it forwards to private parts of the object model and to Hierarchy,
 * World and Lifecycle. A hierarchy is built unplaced, then linked by Place, and gets its first
 * callbacks from Awaken.
 */
#include "engine/scene/internal/Access.hpp"

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/World.hpp"
#include "engine/scene/internal/Hierarchy.hpp"
#include "engine/scene/internal/Lifecycle.hpp"

namespace engine::internal {

std::unique_ptr<SceneObject> Access::NewObject(World& world, Scene& scene, std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(world, scene, std::move(name)));
}

void Access::AddChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  // The child's whole subtree joins the parent's scene, whichever scene it was made for.
  Hierarchy::Put(std::move(child), *parent.scene_, &parent);
}

void Access::SetActiveSelf(SceneObject& object, bool active) {
  // Nothing reacts yet; Awaken derives activeInHierarchy_ from this flag.
  object.activeSelf_ = active;
}

Component& Access::AddComponent(SceneObject& object, std::unique_ptr<Component> component,
                                const TypeInfo& type) {
  component->type_ = &type;
  return object.Attach(std::move(component));
}

SceneObject& Access::Place(std::unique_ptr<SceneObject> root, Scene& scene, SceneObject* parent) {
  // Fetched first, because root is given away in the next call.
  World& world = root->world();
  return world.Place(std::move(root), scene, parent);
}

void Access::Awaken(World& world, const std::vector<SceneObject*>& roots) {
  world.lifecycle_->Awaken(roots);
}

void Access::ContactBegin(Behaviour& receiver, const Contact& contact) {
  receiver.RunOnContactBegin(contact);
}

void Access::TriggerBegin(Behaviour& receiver, Collider& other) {
  receiver.RunOnTriggerBegin(other);
}

}  // namespace engine::internal
