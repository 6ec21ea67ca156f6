#pragma once

namespace engine {
class TypeRegistry;
}

namespace touch {

// Lists the kit's component types under their content names.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace touch
