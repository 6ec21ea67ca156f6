/*
 * Shows that an exception leaving a behaviour callback, a delayed call or a posted answer ends as
 * an error line, while the world carries on. Faulty throws only where a test tells it to. Most
 * tests set a sound update, call or answer beside the throwing one and check that it still runs.
 * The logged text carries the exception's own message, so the tests look for that as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/MainThreadQueue.hpp"
#include "support/WorldTest.hpp"

namespace {

// Throws from the callbacks it is told to, and counts its updates.
class Faulty : public engine::Behaviour {
 public:
  bool throwInUpdate = false;
  bool throwInDisable = false;
  bool destroyed = false;
  int updates = 0;

  static void Describe(engine::TypeBuilder<Faulty, engine::Behaviour>&) {}

 protected:
  void OnUpdate() override {
    // Counted before the throw, so a failing update counts too: broken reaches 3 after three
    // frames, the same as sound.
    ++updates;
    if (throwInUpdate) throw std::runtime_error("update broke");
  }
  void OnDisable() override {
    if (throwInDisable) throw std::out_of_range("disable broke");
  }
  void OnDestroy() override { destroyed = true; }
};

using EscapedExceptionTest = WorldTest;

TEST_F(EscapedExceptionTest, AThrowingUpdateIsAnErrorLineAndTheFrameGoesOn) {
  Faulty& broken = world().CreateObject("broken").AddComponent<Faulty>();
  Faulty& sound = world().CreateObject("sound").AddComponent<Faulty>();
  broken.throwInUpdate = true;
  int delayed = 0;
  // Without a delay the call falls due during the three frames and runs once, although broken
  // throws in each of them.
  sound.Invoke([&] { ++delayed; }, 0.0f);
  Tick(3);
  EXPECT_EQ(broken.updates, 3);
  EXPECT_EQ(sound.updates, 3);
  EXPECT_EQ(delayed, 1) << "the later steps of the frame ran";
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  // One line per frame: the behaviour is neither switched off after its first throw nor are
  // repeats left out.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("OnUpdate of Faulty on broken threw: update broke"), std::string::npos)
      << errors[0];
}

TEST_F(EscapedExceptionTest, AThrowingOnDisableStillLetsTheDestroyFinish) {
  Faulty& doomed = world().CreateObject("doomed").AddComponent<Faulty>();
  doomed.throwInDisable = true;
  // The handle turns empty only if the destroy is carried through after OnDisable has thrown.
  const engine::Ref<Faulty> handle(doomed);
  engine::Destroy(doomed.sceneObject());
  Tick();
  EXPECT_FALSE(handle);
  EXPECT_TRUE(log.Contains("OnDisable of Faulty on doomed threw: disable broke"));
}

TEST_F(EscapedExceptionTest, AThrowingDelayedCallDoesNotStopTheNext) {
  Faulty& owner = world().CreateObject("owner").AddComponent<Faulty>();
  std::vector<std::string> calls;
  // Both calls have the same delay, and the throwing one is registered first, so the second is the
  // one at risk.
  owner.Invoke([&] { throw std::runtime_error("call broke"); }, 0.1f);
  owner.Invoke([&] { calls.push_back("next"); }, 0.1f);
  Tick(10);
  EXPECT_EQ(calls, std::vector<std::string>{"next"});
  EXPECT_TRUE(log.Contains("a delayed call of Faulty on owner threw: call broke"));
}

TEST_F(EscapedExceptionTest, AThrowingServiceAnswerDoesNotStopTheNext) {
  auto& queue = world().Get<engine::MainThreadQueue>();
  int delivered = 0;
  // Posted ahead of the good answer; a single tick has to get past the throw and deliver the
  // other.
  queue.Post([] { throw std::runtime_error("answer broke"); });
  queue.Post([&] { ++delivered; });
  Tick();
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(log.Contains("an answer of an outside service threw: answer broke"));
}

}  // namespace
