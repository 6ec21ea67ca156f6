#pragma once

namespace engine {
class TypeRegistry;
}

namespace shooter {

// Lists the kit's component and data types under their content names.
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace shooter
