#include "game/GameTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/Demo/DemoDrone.hpp"
#include "game/Demo/DemoReloader.hpp"
#include "game/Demo/DemoScoreboard.hpp"
#include "game/Demo/DemoSpawner.hpp"
#include "kits/shooter/ShooterTypes.hpp"
#include "kits/touch/TouchTypes.hpp"

void RegisterGameTypes(engine::TypeRegistry& registry) {
  shooter::RegisterTypes(registry);
  touch::RegisterTypes(registry);
  registry.Register<demo::DemoDrone>();
  registry.Register<demo::DemoReloader>();
  registry.Register<demo::DemoScoreboard>();
  registry.Register<demo::DemoSpawner>();
}
