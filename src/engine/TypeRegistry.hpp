#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Subsystem.hpp"
#include "engine/TypeBuilder.hpp"

namespace engine {

class World;

// The types content files may name, by their content names. The engine's own types are listed when
// the registry is made; each layer above adds its own (see the RegisterTypes function of each).
class TypeRegistry : public Subsystem {
 public:
  TypeRegistry();
  explicit TypeRegistry(World&) : TypeRegistry() {}

  template <class T>
  void Register() {
    Add(TypeOf<T>());
  }
  void Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;
  size_t size() const { return byName_.size(); }

 private:
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
};

}  // namespace engine
