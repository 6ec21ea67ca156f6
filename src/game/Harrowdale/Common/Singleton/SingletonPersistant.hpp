#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/World.hpp"
#include "game/Harrowdale/Common/Singleton/Singleton.hpp"

namespace Harrowdale::Common::Singleton {

// Gives a manager that lives for the whole run a single instance, reached as T::Instance(), that
// survives scene loads. The instance in the slot keeps its place; another one removes itself (only
// the component: its scene object stays) as soon as it is created. A placed manager read before its
// own creation step (by a component created before it in the same scene) is already in the slot, and
// is the one kept.
template <class T>
class SingletonPersistant : public engine::Behaviour {
 public:
  static T& Instance() { return detail::FindOrCreate(instance); }
  static void SetInstance(T* value) { instance = engine::Ref<T>(value); }

  static void Describe(engine::TypeBuilder<SingletonPersistant<T>, engine::Behaviour>&) {}

 protected:
  // The creation step. A derived class that overrides it calls this first, and goes on only when
  // IsTheInstance() holds.
  void OnCreate() override {
    if (instance && !IsTheInstance()) {
      // At once rather than at the end of the frame, so that the duplicate is never enabled: it must
      // not subscribe to events or talk to services alongside the instance.
      engine::DestroyImmediate(*this);
      return;
    }
    instance = engine::Ref<T>(static_cast<T&>(*this));
    sceneObject().world().MakePersistent(sceneObject());
  }

  bool IsTheInstance() const { return instance.Get() == static_cast<const T*>(this); }

  static inline engine::Ref<T> instance;
};

}  // namespace Harrowdale::Common::Singleton
