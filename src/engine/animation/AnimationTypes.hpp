#pragma once

namespace engine {

class TypeRegistry;

// Lists the animation types that content files may name.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
