/*
 * Passes on unscaled frame time, so slowing or pausing the game's time leaves ad loads and
 * countdowns running.
 */
#include "services/mediation/Mediation.hpp"

#include "engine/scene/World.hpp"
#include "services/mediation/LocalNetwork.hpp"

namespace mediation {

Mediation::Mediation(engine::World&) : client_(std::make_unique<LocalNetwork>()) {}

LocalNetwork* Mediation::localNetwork() {
  return dynamic_cast<LocalNetwork*>(client_.get());
}

void Mediation::BeginFrame(engine::World& world) {
  client_->Update(world.time().unscaledDeltaTime());
}

}  // namespace mediation
