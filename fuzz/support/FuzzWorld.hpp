#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "services/gameanalytics/Analytics.hpp"
#include "services/gameanalytics/RecordingClient.hpp"
#include "services/playfab/Backend.hpp"
#include "services/playfab/RecordingClient.hpp"

namespace fuzz {

// A seeded world for one input, as the program makes it: the shipped content with every content type
// registered, the preference store in memory, the outside services recording (nothing leaves the
// process) and addresses only checked, never opened. Tearing it down must leave every static event
// empty, like every test world.
class FuzzWorld {
 public:
  static engine::World::Options DefaultOptions() {
    engine::World::Options options;
    options.seed = 1234;
    options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
    return options;
  }

  explicit FuzzWorld(const engine::World::Options& options = DefaultOptions()) {
    world_ = std::make_unique<engine::World>(options);
    RegisterGameTypes(world_->Get<engine::TypeRegistry>());
    world_->Get<engine::Platform>().SetRecordOpenedAddresses(true);
    world_->Get<gameanalytics::Analytics>().Use(std::make_unique<gameanalytics::RecordingClient>());
    world_->Get<playfab::Backend>().Use(std::make_unique<playfab::RecordingClient>(*world_));
  }
  ~FuzzWorld() {
    world_.reset();
    if (!engine::StaticEvents::AllEmpty()) {
      std::fprintf(stderr, "a static event still has a handler after the world was torn down\n");
      std::abort();
    }
  }
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  engine::World& operator*() { return *world_; }
  engine::World* operator->() { return world_.get(); }

 private:
  std::unique_ptr<engine::World> world_;
};

// The engine's lines would drown the fuzzer's own; SKIRMISH_FUZZ_LOG=1 shows them (replaying a crash).
inline void MuteLogUnlessAsked() {
  const char* shown = std::getenv("SKIRMISH_FUZZ_LOG");
  engine::Log::SetEcho(shown != nullptr && *shown == '1');
}

}  // namespace fuzz
