#include "kits/shooter/ShooterTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<CharacterHealth>();
  registry.Register<BodyPartHealth>();
}

}  // namespace shooter
