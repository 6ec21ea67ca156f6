#include "kits/shooter/ShooterTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/HealthBar.hpp"

namespace shooter {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<CharacterHealth>();
  registry.Register<BodyPartHealth>();
  registry.Register<HealthBar>();
}

}  // namespace shooter
