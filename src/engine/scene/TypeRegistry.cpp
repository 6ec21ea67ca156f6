/*
 * Maps content names to type descriptions it does not own; a different type under a name already
 * taken is logged and ignored.
 */
#include "engine/scene/TypeRegistry.hpp"

#include "engine/core/Log.hpp"

namespace engine {

void TypeRegistry::Add(const TypeInfo& type) {
  auto [it, added] = byName_.emplace(type.name(), &type);
  if (!added && it->second != &type) {
    Log::Error("two types share the content name " + type.name() + "; the first one stays");
  }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it != byName_.end() ? it->second : nullptr;
}

}  // namespace engine
