#pragma once

#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/reflect/TypeOf.hpp"

namespace engine {

class Behaviour;
class SceneObject;
class StateHash;
class Transform;
struct FindOptions;
namespace internal {
class Access;
class ComponentRegistry;
class HierarchyCopier;
class Lifecycle;
}  // namespace internal

// A part of a scene object. Belongs to exactly one object, which owns it.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const;
  const TypeInfo& type() const { return *type_; }

  // The component as a behaviour, or null when it is a plain component.
  Behaviour* AsBehaviour();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(FindOptions options) const;
  template <class T>
  T* GetComponentInChildren() const;

  static void Describe(TypeBuilder<Component>&) {}

  // Adds what of this component decides how play goes on (a pose, a velocity, health, a count) to
  // the hash of the world's state that replays are checked by; most components hold none of it.
  virtual void HashState(StateHash& hash) const;

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend class internal::Access;
  friend class internal::ComponentRegistry;
  friend class internal::HierarchyCopier;
  friend class internal::Lifecycle;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool isBehaviour_ = false;  // spares the frame loop a dynamic_cast per component
  // Creation order within the world; 0 until the component joins a scene (never in the template store).
  uint64_t serial_ = 0;
};

}  // namespace engine
