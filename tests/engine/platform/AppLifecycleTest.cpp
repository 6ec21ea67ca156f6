/*
 * Checks what a move to the background and back does to a running game: listeners are told, the
 * time scale drops to 0, preferences reach the disk, and the way back restores the scale. A
 * listener behaviour subscribes when it is created and records what it hears. The test then enters
 * each state twice, so that repeated events show up as wrong counts or a lost time scale.
 */
#include "engine/platform/AppLifecycle.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Preferences.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"
#include "support/WorldTest.hpp"

namespace {

// Counts what it hears, and the time scale at that moment.
class LifecycleListener : public engine::Behaviour {
 public:
  int backgrounds = 0;
  int foregrounds = 0;
  // Starts at a value the test never sets as a scale, so a call that never came cannot pass for
  // one.
  float scaleWhenLeaving = -1.0f;
  static void Describe(engine::TypeBuilder<LifecycleListener, engine::Behaviour>&) {}

 protected:
  void OnCreate() override {
    engine::AppLifecycle& lifecycle = sceneObject().world().Get<engine::AppLifecycle>();
    background_.Follow(lifecycle.OnBackground, &LifecycleListener::Left);
    foreground_.Follow(lifecycle.OnForeground, &LifecycleListener::Back);
  }

 private:
  void Left() {
    ++backgrounds;
    scaleWhenLeaving = sceneObject().world().time().timeScale();
  }
  void Back() { ++foregrounds; }
  engine::Subscription background_{*this};
  engine::Subscription foreground_{*this};
};

using AppLifecycleTest = WorldTest;

TEST_F(AppLifecycleTest, TheBackgroundPausesAndCommitsTheStoreAndTheForegroundGivesTheTimeScaleBack) {
  auto& listener = world().CreateObject("Listener").AddComponent<LifecycleListener>();
  Tick();
  // Neither 0 nor the 1 of normal speed, so the last check can tell restoring from resetting.
  world().time().SetTimeScale(0.5f);
  world().Get<engine::Preferences>().SetInt("coins", 7);  // written this frame, not yet committed
  engine::AppLifecycle& lifecycle = world().Get<engine::AppLifecycle>();

  lifecycle.EnterBackground();
  // If this call saved the scale again it would save the 0 of the pause, and the foreground would
  // give back 0 instead of 0.5.
  lifecycle.EnterBackground();  // SDL sends two events for one move: the second is nothing new
  EXPECT_TRUE(lifecycle.inBackground());
  EXPECT_EQ(listener.backgrounds, 1);
  EXPECT_EQ(listener.scaleWhenLeaving, 0.5f) << "the game hears of it before the pause";
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  {
    engine::World::Options options;
    options.dataDir = dataDir.path();
    // No frame has ended since SetInt, so the 7 can only be on disk because EnterBackground
    // committed it.
    engine::World later(options);  // a later run, as after the system killed this one
    EXPECT_EQ(later.Get<engine::Preferences>().GetInt("coins"), 7);
  }
  Tick(30);
  // The one tick before the pause counts 1/60 s. The 30 ticks at scale 0 add nothing, where
  // running time would give 31/60.
  EXPECT_FLOAT_EQ(static_cast<float>(world().time().time()), 1.0f / 60) << "no game time passes away";

  lifecycle.EnterForeground();
  lifecycle.EnterForeground();
  EXPECT_FALSE(lifecycle.inBackground());
  EXPECT_EQ(listener.foregrounds, 1);
  EXPECT_EQ(world().time().timeScale(), 0.5f);
}

}  // namespace
