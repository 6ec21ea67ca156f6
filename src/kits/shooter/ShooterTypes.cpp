/*
 * Hands the shooter kit's health, movement, camera, weapon, cover and enemy classes to the
 * engine's type registry in one call. Register takes each class as a template argument, so adding
 * a type to this list needs its header included above as well as its own line in the function.
 */
#include "kits/shooter/ShooterTypes.hpp"

#include "engine/scene/TypeRegistry.hpp"
#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/EnemyBrain.hpp"
#include "kits/shooter/Grenade.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/HealthBar.hpp"
#include "kits/shooter/Melee.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/ThirdPersonController.hpp"

namespace shooter {

void RegisterTypes(engine::TypeRegistry& registry) {
  registry.Register<CharacterHealth>();
  registry.Register<BodyPartHealth>();
  registry.Register<HealthBar>();
  registry.Register<CharacterMotor>();
  registry.Register<ThirdPersonController>();
  registry.Register<ThirdPersonCamera>();
  registry.Register<CharacterInventory>();
  registry.Register<Gun>();
  registry.Register<Melee>();
  registry.Register<Grenade>();
  registry.Register<Cover>();
  registry.Register<EnemyBrain>();
}

}  // namespace shooter
