/*
 * Maps content names to type descriptions, filled first with the engine's own types and then
 * through Add.
 */
#include "engine/TypeRegistry.hpp"

#include "engine/BoxCollider.hpp"
#include "engine/CapsuleCollider.hpp"
#include "engine/Log.hpp"
#include "engine/Rigidbody.hpp"
#include "engine/SphereCollider.hpp"
#include "engine/animation/Animation.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

TypeRegistry::TypeRegistry() {
  // The engine's own component and data types that content may name.
  Register<Rigidbody>();
  Register<BoxCollider>();
  Register<SphereCollider>();
  Register<CapsuleCollider>();
  Register<Animation>();
  Register<Sequencer>();
  Register<Animator>();
  Register<Button>();
  Register<Text>();
  Register<Image>();
  Register<Slider>();
  Register<InputField>();
}

void TypeRegistry::Add(const TypeInfo& type) {
  // emplace keeps an existing entry, so adding the same description again changes nothing and a
  // different one under a taken name is only logged. The map holds a plain pointer: the
  // description must outlive the registry.
  auto [it, added] = byName_.emplace(type.name(), &type);
  if (!added && it->second != &type) {
    Log::Error("two types share the content name " + type.name() + "; the first one stays");
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  // The map's transparent comparison takes the string_view directly, without building a
  // std::string.
  auto it = byName_.find(name);
  return it != byName_.end() ? it->second : nullptr;
}

}  // namespace engine
