#pragma once

namespace engine {

class TypeRegistry;

// Lists the physics types that content files may name.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
