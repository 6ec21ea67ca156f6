#pragma once

#include <memory>

#include "engine/scene/Subsystem.hpp"
#include "services/mediation/Client.hpp"

namespace engine {
class World;
}

namespace mediation {

class LocalNetwork;

// Holds the world's ad mediation client: the local ad network of house ads until another is put in
// place with Use (tests put a ScriptedClient there). Gives the client the real frame time at the
// start of every frame, where the answers of outside services arrive, so that ad states reach the
// game on the main thread. Reached as world.Get<mediation::Mediation>().
class Mediation : public engine::Subsystem {
 public:
  explicit Mediation(engine::World&);

  Client& client() { return *client_; }
  void Use(std::unique_ptr<Client> client) { client_ = std::move(client); }
  // The client when it is the local network, whose ads the game draws itself; else null.
  LocalNetwork* localNetwork();

  engine::FrameOrder frameOrder() const override { return engine::FrameOrder::Services; }

 private:
  void BeginFrame(engine::World& world) override;

  std::unique_ptr<Client> client_;
};

}  // namespace mediation
