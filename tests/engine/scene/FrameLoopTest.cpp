/*
 * Fixes the order of things inside a frame: which behaviours get which callback and in what
 * sequence, and how subsystems take their begin and end steps. Behaviours and the Witness
 * subsystems all append to one static list, and the tests compare that list whole, so an extra
 * call fails just as a missing one does. A test that cares only about later frames has to tick
 * once and clear the list, since the first frame also holds the starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subsystem.hpp"
#include "support/WorldTest.hpp"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class UpdateOnly : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UpdateOnly, engine::Behaviour>&) {}

 protected:
  void OnStart() override { Calls().push_back(sceneObject().name() + ".Start"); }
  void OnUpdate() override { Calls().push_back(sceneObject().name() + ".Update"); }
};

// Has no OnUpdate, so its object must be absent from the update part of the frame.
class LateOnly : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<LateOnly, engine::Behaviour>&) {}

 protected:
  void OnLateUpdate() override { Calls().push_back(sceneObject().name() + ".Late"); }
};

// Overrides through a base that does not: the override still counts.
class LateThroughBase : public LateOnly {
 public:
  static void Describe(engine::TypeBuilder<LateThroughBase, LateOnly>&) {}

 protected:
  // Together with the inherited OnLateUpdate this puts the object into both parts of the frame.
  void OnUpdate() override { Calls().push_back(sceneObject().name() + ".Update"); }
};

class FrameLoopTest : public WorldTest {
 protected:
  void SetUp() override { Calls().clear(); }
  void TearDown() override {
    WorldTest::TearDown();
    Calls().clear();
  }
};

TEST_F(FrameLoopTest, EachCallbackReachesTheBehavioursThatOverrideItInCreationOrder) {
  world().CreateObject("a").AddComponent<UpdateOnly>();
  world().CreateObject("b").AddComponent<LateOnly>();
  world().CreateObject("c").AddComponent<LateThroughBase>();
  engine::SceneObject& d = world().CreateObject("d");
  d.AddComponent<UpdateOnly>();
  Tick();
  // Drops the Start lines and the first frame, so only steady frames are compared.
  Calls().clear();
  // Off and on again keeps its place.
  d.SetActive(false);
  d.SetActive(true);
  Tick(2);
  // All updates come before the first late update. Object b is missing from the former, a and d
  // from the latter, and c is in both.
  const std::vector<std::string> frame{"a.Update", "c.Update", "d.Update", "b.Late", "c.Late"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(Calls(), twice);
}

TEST_F(FrameLoopTest, BehavioursDestroyedBeforeTheirFirstFrameNeverStartAndTheRestDo) {
  std::vector<engine::SceneObject*> objects;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    objects.push_back(&world().CreateObject(name));
    objects.back()->AddComponent<UpdateOnly>();
  }
  // Two ways to go before the first frame: b goes as a whole object, d only loses its component.
  // The pointer objects[1] dangles from here on and must not be used again.
  engine::DestroyImmediate(*objects[1]);
  engine::DestroyImmediate(*objects[3]->GetComponent<UpdateOnly>());
  // Disabled before its start and enabled again: started once, in its place in the queue's order.
  objects[4]->SetActive(false);
  objects[4]->SetActive(true);
  Tick();
  // Every start comes before the first update, and e starts once although it was switched off and
  // on.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"a.Start", "c.Start", "e.Start", "a.Update", "c.Update", "e.Update"}));
}

// Notes each step it takes and, at the end of the frame, may destroy an object.
class Witness : public engine::Subsystem {
 public:
  Witness(std::string name, engine::FrameOrder order) : name_(std::move(name)), order_(order) {}
  // Being a Ref, it reads empty once its target is destroyed, so later frames do not ask for the
  // destroy again.
  engine::Ref<engine::SceneObject> destroyAtEnd;

  engine::FrameOrder frameOrder() const override { return order_; }

 private:
  void BeginFrame(engine::World&) override { Calls().push_back(name_ + ".Begin"); }
  void EndFrame(engine::World& world) override {
    Calls().push_back(name_ + ".End");
    // Requested after the End line is noted, so whatever the destroyed object writes comes after
    // this subsystem's own step.
    if (destroyAtEnd) world.Destroy(*destroyAtEnd);
  }

  std::string name_;
  engine::FrameOrder order_;
};

// The subclasses differ only in label and place in the frame. They are separate types because the
// world keeps and looks up a subsystem by its type.
class Store : public Witness {
 public:
  explicit Store(engine::World&) : Witness("store", engine::FrameOrder::Storage) {}
};
class Loader : public Witness {
 public:
  explicit Loader(engine::World&) : Witness("loader", engine::FrameOrder::Scenes) {}
};
class Answers : public Witness {
 public:
  explicit Answers(engine::World&) : Witness("answers", engine::FrameOrder::Services) {}
};

class Farewell : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Farewell, engine::Behaviour>&) {}

 protected:
  void OnDestroy() override { Calls().push_back("farewell"); }
};

TEST_F(FrameLoopTest, SubsystemsRunInTheFramesOrderWhateverWasReachedFirst) {
  // Reached as store, loader, answers, which is the reverse of the order the frame has to use.
  world().Get<Store>();
  Loader& loader = world().Get<Loader>();
  world().Get<Answers>();
  engine::SceneObject& doomed = world().CreateObject("doomed");
  doomed.AddComponent<Farewell>();
  loader.destroyAtEnd = doomed;
  Tick();
  // What the activation step destroys goes before the store commits.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"answers.Begin", "loader.Begin", "store.Begin", "answers.End",
                                               "loader.End", "farewell", "store.End"}));
  EXPECT_EQ(world().GetSubsystem<Loader>(), &loader);
  EXPECT_EQ(world().GetSubsystem<Witness>(), nullptr) << "found by its own type";
}

TEST_F(FrameLoopTest, AReplacedSubsystemTakesThePlaceOfTheOldOne) {
  world().Get<Loader>();
  world().Get<Store>();
  // The argument goes to the constructor of the new Loader. References to the old one must not be
  // used after this.
  Loader& replacement = world().ReplaceSubsystem<Loader>(world());
  Tick();
  EXPECT_EQ(world().GetSubsystem<Loader>(), &replacement);
  // A single loader.Begin shows that the old instance no longer takes part, and its place ahead of
  // the store shows that the new one was not simply added at the end.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"loader.Begin", "store.Begin", "loader.End", "store.End"}));
}

}  // namespace
