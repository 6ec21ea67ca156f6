#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class Collider;
class Component;
class Scene;
class SceneObject;
class TypeInfo;
class World;
struct Contact;

namespace internal {

// The object model's doors for the engine's other modules: the content loader assembling
// hierarchies before they come to life, physics delivering contacts. Game code never includes this
// header; the include check holds it to that.
class Access {
 public:
  // A new object of `scene` that is not yet in any list and gets no callbacks until placed.
  static std::unique_ptr<SceneObject> NewObject(World& world, Scene& scene, std::string name);
  // Appends an unplaced object to its parent's children.
  static void AddChild(SceneObject& parent, std::unique_ptr<SceneObject> child);
  // Sets the active flag of an object that has not come to life yet.
  static void SetActiveSelf(SceneObject& object, bool active);
  // Adds a component of the given type to an object that has not come to life yet.
  static Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component,
                                 const TypeInfo& type);
  // Places a built hierarchy under its parent or, with none, among the scene's roots; refused (the
  // hierarchy destroyed at once, with an error line) under an object that is being destroyed.
  static SceneObject& Place(std::unique_ptr<SceneObject> root, Scene& scene, SceneObject* parent);
  // Brings placed hierarchies to life (see World).
  static void Awaken(World& world, const std::vector<SceneObject*>& roots);

  static void ContactBegin(Behaviour& receiver, const Contact& contact);
  static void TriggerBegin(Behaviour& receiver, Collider& other);
};

}  // namespace internal
}  // namespace engine
