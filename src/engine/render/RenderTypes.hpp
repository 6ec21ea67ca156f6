#pragma once

namespace engine {

class TypeRegistry;

// Lists the rendering types that content files may name.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
