#pragma once

#include <memory>

#include "engine/scene/Subsystem.hpp"
#include "services/gameanalytics/Client.hpp"

namespace engine {
class World;
}

namespace gameanalytics {

// Holds the world's analytics client: the REST client configured from the settings (without keys it
// only queues the events on this device) until another is put in place with Use (tests put a
// RecordingClient there). Lets the client send once a frame, and ends its session when the app goes
// to the background (a new one starts when it comes back). Reached as
// world.Get<gameanalytics::Analytics>().
class Analytics : public engine::Subsystem {
 public:
  explicit Analytics(engine::World& world);
  ~Analytics() override;

  Client& client() { return *client_; }
  void Use(std::unique_ptr<Client> client) { client_ = std::move(client); }

 private:
  void EndFrame(engine::World&) override { client_->Update(); }
  void Suspend() { client_->Suspend(); }
  void Resume() { client_->Resume(); }

  engine::World& world_;
  std::unique_ptr<Client> client_;
};

}  // namespace gameanalytics
