#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/skirmish/BuildInfo.hpp"
#include "app/skirmish/BundledBackend.hpp"
#include "app/skirmish/Game.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "support/TempDir.hpp"

// The game as the program sets it up, in this process: the settings of the test's data folder, the
// bundled backend the game starts itself, the world over the shipped content with the game's types.
// A second Start is the next run of the program over the same data folder; `startBackend` starts the
// bundled backend on its thread (a test may hold it back).
class ProgramWorld : public testing::Test {
 protected:
  void Start(app::BundledBackend::Starter startBackend = backend::Server::Start) {
    Stop();
    std::string error;
    const char* argv[] = {"skirmish"};
    const std::optional<app::CommandLine> line = app::CommandLine::Parse(1, argv, error);
    settings = app::Game::ReadSettings(folder.path());
    server = app::BundledBackend::Configure(settings, *line, folder.path(), std::move(startBackend));
    ASSERT_TRUE(server);
    engine::World::Options options;
    options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
    options.dataDir = folder.path();
    world = std::make_unique<engine::World>(options);
    world->ReplaceSubsystem<engine::Settings>(settings);
    server->Connect(*world);
    RegisterGameTypes(world->Get<engine::TypeRegistry>());
    world->ReplaceSubsystem<ReplayRecorder>(
        *world,
        ReplayRecorder::Options{std::string(app::BuildInfo::BuildId()),
                                std::string(app::BuildInfo::PackSha256()), options.seed, folder.path()});
  }
  // The world goes before the backend it talks to.
  virtual void Stop() {
    world.reset();
    server.reset();
  }
  void TearDown() override {
    Stop();
    EXPECT_TRUE(engine::StaticEvents::AllEmpty());
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  }

  // Frames until `done`, in real time too: the backend answers from its own threads.
  bool TickUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  engine::Log::Capture log;
  TempDir folder;
  engine::Settings settings;
  std::unique_ptr<app::BundledBackend> server;
  std::unique_ptr<engine::World> world;
};
