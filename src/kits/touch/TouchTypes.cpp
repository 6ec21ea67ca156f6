#include "kits/touch/TouchTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "kits/touch/InputRig.hpp"

namespace touch {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<InputRig>();
}

}  // namespace touch
