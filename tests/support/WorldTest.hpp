#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/scene/World.hpp"
#include "support/TempDir.hpp"

// A fresh, seeded world per test over the shipped content, with a fresh data folder, driven with a fixed
// frame time; the log is captured. Tearing the world down runs the full lifecycle, after which every static
// event must be empty again.
class WorldTest : public testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  engine::World& world() { return *world_; }
  void Tick(int frames = 1) { world_->RunFrames(frames, kFrame); }
  void TearDownWorld() { world_.reset(); }
  // Replaces the world with one made from other options (another content folder, say).
  void RestartWorld(const engine::World::Options& options) {
    world_.reset();
    world_ = MakeWorld(options);
  }

  void TearDown() override {
    TearDownWorld();
    EXPECT_TRUE(engine::StaticEvents::AllEmpty()) << "a subscriber did not remove its handler";
  }

  static engine::World::Options OptionsFor(const TempDir& folder) {
    engine::World::Options options;
    options.seed = 1234;
    options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;  // the shipped content of this source tree
    options.dataDir = folder.path();
    return options;
  }

  engine::Log::Capture log;
  TempDir dataDir;

 private:
  static std::unique_ptr<engine::World> MakeWorld(const engine::World::Options& options) {
    return std::make_unique<engine::World>(options);
  }

  std::unique_ptr<engine::World> world_ = MakeWorld(OptionsFor(dataDir));
};
