/*
 * Makes the touch kit's six component types known to the engine's type registry in one call. A new
 * component of the kit needs its own line here.
 */
#include "kits/touch/TouchTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "kits/touch/FlyCamera.hpp"
#include "kits/touch/InputBindings.hpp"
#include "kits/touch/InputRig.hpp"
#include "kits/touch/TouchButton.hpp"
#include "kits/touch/TouchLookZone.hpp"
#include "kits/touch/TouchStick.hpp"

namespace touch {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<FlyCamera>();
  registry.Register<InputBindings>();
  registry.Register<InputRig>();
  registry.Register<TouchButton>();
  registry.Register<TouchLookZone>();
  registry.Register<TouchStick>();
}

}  // namespace touch
