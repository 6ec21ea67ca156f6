// The world's state hash, as replays check runs by it: equal for runs that are bit for bit the same,
// different for the smallest drift in what decides how play goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"
#include "support/WorldTest.hpp"

namespace {

// Both tests build the same scene through Build and compare hashes after equal numbers of ticks,
// so a difference can only come from what the test did in between.
class StateHashTest : public WorldTest {
 protected:
  // A box falling onto a floor, in the world's active scene.
  engine::Rigidbody& Build() {
    auto& floor = world().CreateObject("Floor");
    floor.transform().SetLocalScale({10.0f, 1.0f, 10.0f});
    floor.AddComponent<engine::BoxCollider>();
    auto& box = world().CreateObject("Box");
    box.transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    box.AddComponent<engine::BoxCollider>();
    return box.AddComponent<engine::Rigidbody>();
  }
  // Asks for the world and its active scene at each call, so it still works after RestartWorld.
  uint64_t Hash() { return world().HashState(world().activeScene()); }
};

TEST_F(StateHashTest, TwoRunsAlikeHashAlikeFrameByFrame) {
  Build();
  std::vector<uint64_t> first;
  for (int i = 0; i < 90; ++i) {
    Tick();
    // Moves the random generator on, so that its state takes part in the comparison too. The
    // second run must draw at the same point of each frame.
    world().random().Value();
    first.push_back(Hash());
  }
  RestartWorld(OptionsFor(dataDir));
  Build();
  for (int i = 0; i < 90; ++i) {
    Tick();
    world().random().Value();
    EXPECT_EQ(Hash(), first[static_cast<size_t>(i)]) << "frame " << i + 1;
  }
}

TEST_F(StateHashTest, TheSmallestDriftChangesIt) {
  Build();
  Tick(30);
  const uint64_t before = Hash();
  EXPECT_EQ(Hash(), before) << "looking changes nothing";
  // The drifts that need the world capture the test and call world() when they run, because the
  // loop below restarts the world before each one.
  const std::vector<std::pair<const char*, std::function<void(engine::Rigidbody&)>>> drifts = {
      {"a position one step of a float away",
       [](engine::Rigidbody& body) {
         const glm::vec3 at = body.transform().localPosition();
         // With x at 0 this gives the smallest positive float, about 1.4e-45, which a hash over
         // rounded values would miss.
         body.transform().SetLocalPosition({std::nextafter(at.x, 1.0f), at.y, at.z});
       }},
      {"a velocity",
       [](engine::Rigidbody& body) { body.SetVelocity(body.velocity() + glm::vec3(0.0f, 1e-6f, 0.0f)); }},
      {"a random draw", [this](engine::Rigidbody&) { world().random().Value(); }},
      {"a behaviour switched off", [](engine::Rigidbody& body) { body.SetEnabled(false); }},
      {"an object switched off", [](engine::Rigidbody& body) { body.sceneObject().SetActive(false); }},
      {"the clock",
       [this](engine::Rigidbody&) {
         engine::World::Clock clock = world().clock();
         // A trillionth of a second moves no body by itself, but it can shift the frame in which a
         // later fixed step falls due.
         clock.fixedRemainder += 1e-12;
         world().RestoreClock(clock);
       }},
  };
  for (const auto& [what, drift] : drifts) {
    // A new world for each drift keeps the drifts from adding up. The check before the drift
    // proves that the run started from the same hash.
    RestartWorld(OptionsFor(dataDir));
    engine::Rigidbody& body = Build();
    Tick(30);
    ASSERT_EQ(Hash(), before) << "the same run again";
    drift(body);
    EXPECT_NE(Hash(), before) << what;
  }
}

}  // namespace
