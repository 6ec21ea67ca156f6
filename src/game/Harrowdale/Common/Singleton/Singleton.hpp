#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/World.hpp"

namespace Harrowdale::Common::Singleton {

namespace detail {

// Reading Instance: search the loaded scenes for the first active T, remember the result even when
// nothing is found, and when nothing is found make a hidden, never-saved object carrying a new T.
// The search runs on every read; nothing is cached in front of it.
template <class T>
T& FindOrCreate(engine::Ref<T>& instance) {
  engine::World& world = engine::World::Current();
  instance = engine::Ref<T>(world.FindFirst<T>());
  if (!instance) {
    engine::SceneObject& holder = world.CreateObject(engine::TypeOf<T>().name());
    holder.SetHideFlags(engine::HideFlags::HideAndDontSave);
    T& made = holder.AddComponent<T>();
    instance = engine::Ref<T>(made);
  }
  return *instance;
}

}  // namespace detail

// Gives a component type of one scene a single instance, reached as T::Instance().
template <class T>
class Singleton : public engine::Behaviour {
 public:
  static T& Instance() { return detail::FindOrCreate(instance); }
  static void SetInstance(T* value) { instance = engine::Ref<T>(value); }

  static void Describe(engine::TypeBuilder<Singleton<T>, engine::Behaviour>&) {}

 protected:
  static inline engine::Ref<T> instance;
};

}  // namespace Harrowdale::Common::Singleton
