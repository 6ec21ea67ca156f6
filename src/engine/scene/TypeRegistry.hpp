#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/StringMap.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// The types content files may name, by their content names. It starts empty: each module lists its
// own with a registration function (RegisterPhysicsTypes, shooter::RegisterTypes, ...), and the
// program calls those of the modules it is made of.
class TypeRegistry : public Subsystem {
 public:
  TypeRegistry() = default;
  explicit TypeRegistry(World&) {}

  template <class T>
  void Register() {
    Add(TypeOf<T>());
  }
  void Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;
  size_t size() const { return byName_.size(); }

 private:
  StringMap<const TypeInfo*> byName_;
};

}  // namespace engine
