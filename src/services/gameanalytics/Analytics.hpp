#pragma once

#include <memory>

#include "engine/scene/Subsystem.hpp"
#include "services/gameanalytics/Client.hpp"

namespace engine {
class World;
}

namespace gameanalytics {

// Holds the world's analytics client: one that keeps the events on this device (LocalClient) until
// another is put in place with Use (tests put a RecordingClient there).
// Reached as world.Get<gameanalytics::Analytics>().
class Analytics : public engine::Subsystem {
 public:
  explicit Analytics(engine::World& world);

  Client& client() { return *client_; }
  void Use(std::unique_ptr<Client> client) { client_ = std::move(client); }

 private:
  std::unique_ptr<Client> client_;
};

}  // namespace gameanalytics
