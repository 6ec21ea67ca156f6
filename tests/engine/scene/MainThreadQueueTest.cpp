/*
 * Checks that work posted to the main-thread queue runs in a later frame and is dropped when its
 * addressee is gone. One test has a behaviour post from a second thread during its update and note
 * the frame of the answer; the other posts directly and destroys the addressee.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/MainThreadQueue.hpp"
#include "support/WorldTest.hpp"

namespace {

// Asks a service in its first update; the answer must come in a later frame.
class Asker : public engine::Behaviour {
 public:
  int64_t askedIn = 0;
  int64_t answeredIn = 0;
  static void Describe(engine::TypeBuilder<Asker, engine::Behaviour>&) {}

 protected:
  void OnUpdate() override {
    if (askedIn != 0) return;
    engine::World& world = sceneObject().world();
    askedIn = world.time().frameCount();
    engine::Ref<engine::Object> address(*this);
    auto& queue = world.Get<engine::MainThreadQueue>();
    // The "service" answers at once, from another thread.
    std::thread([&queue, address, this] {
      // The thread is joined within the same update, so the post is already queued in frame 1; an
      // answer in frame 2 shows that the queue held it back.
      queue.Post(address, [this] { answeredIn = sceneObject().world().time().frameCount(); });
    }).join();
  }
};

TEST_F(WorldTest, AnswerArrivesInALaterFrameOnTheMainThread) {
  Asker& asker = world().CreateObject("asker").AddComponent<Asker>();
  Tick(3);
  EXPECT_EQ(asker.askedIn, 1);
  EXPECT_EQ(asker.answeredIn, 2);
}

TEST_F(WorldTest, AnswerToADestroyedAddresseeIsDropped) {
  engine::SceneObject& addressee = world().CreateObject("addressee");
  auto& queue = world().Get<engine::MainThreadQueue>();
  int delivered = 0;
  queue.Post(addressee, [&] { ++delivered; });
  // Names no addressee, so it outlives the destruction and accounts for the single delivery.
  queue.Post([&] { ++delivered; });
  engine::DestroyImmediate(addressee);
  Tick();
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(queue.pendingCount(), 0u);
}

}  // namespace
