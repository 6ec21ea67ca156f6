#pragma once

namespace engine {

class TypeRegistry;

// Lists the ui types that content files may name.
void RegisterUITypes(TypeRegistry& registry);

}  // namespace engine
