#pragma once

namespace engine {

class TypeRegistry;

// Lists every engine type that content files may name: those of physics, animation and the user
// interface.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
