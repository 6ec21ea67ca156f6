/*
 * Pins down the order in which a behaviour's callbacks arrive as its object is created, switched
 * on and off, ticked and destroyed. Recorder writes every callback to a shared static journal.
 * Most cases are rows of a table: a row's action drives the world, and the journal must then equal
 * the row's expected lines exactly. The tests after the table use the plain world fixture, which
 * knows nothing of the journal, so those that read it clear it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.hpp"
#include "support/CaseName.hpp"
#include "support/WorldTest.hpp"

namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<object>.<callback>" to the journal for every callback; an optional action runs in OnUpdate.
class Recorder : public engine::Behaviour {
 public:
  // Lets a case act in the middle of a frame, for example to destroy another object.
  std::function<void(Recorder&)> onUpdate;

  static void Describe(engine::TypeBuilder<Recorder, engine::Behaviour>&) {}

 protected:
  void OnCreate() override { Note("Create"); }
  void OnEnable() override { Note("Enable"); }
  void OnStart() override { Note("Start"); }
  void OnUpdate() override {
    // Noted before the action runs, so that lines caused by the action follow "Update" in the
    // journal.
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void OnLateUpdate() override { Note("Late"); }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); }

 private:
  void Note(const char* callback) { Journal().push_back(sceneObject().name() + "." + callback); }
};

using Lines = std::vector<std::string>;

struct LifecycleCase {
  const char* name;
  // Receives the world as an argument because the rows are built outside any fixture and cannot
  // call its members.
  std::function<void(engine::World&)> act;
  Lines expected;
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
  // instead of raw bytes.
  friend void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }
};

class LifecycleTest : public WorldTest, public testing::WithParamInterface<LifecycleCase> {
 protected:
  void SetUp() override { Journal().clear(); }
  void TearDown() override {
    // Lines written by the base teardown after this point are dropped by the next SetUp.
    Journal().clear();
    WorldTest::TearDown();
  }
};

// A stand-alone helper for the table's lambdas, which have no fixture to call. One call is one
// frame of 1/60 second.
void Tick(engine::World& world) {
  world.Tick(1.0f / 60);
}

// With no parent given the object becomes a root. If it is active, Create and Enable are in the
// journal by the time this returns.
Recorder& AddRecorder(engine::World& world, const char* name, engine::SceneObject* parent = nullptr) {
  return world.CreateObject(name, parent).AddComponent<Recorder>();
}

TEST_P(LifecycleTest, CallsInOrder) {
  GetParam().act(world());
  // Compares the whole journal, so an unexpected callback fails the case as well.
  EXPECT_EQ(Journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, LifecycleTest,
    testing::Values(LifecycleCase{"CreateEnablesAtOnceAndStartsNextFrame",
                                  [](engine::World& world) {
                                    AddRecorder(world, "A");
                                    // The marker splits the journal: what stands before it
                                    // happened without any tick.
                                    Journal().push_back("--");
                                    Tick(world);
                                    Tick(world);
                                  },
                                  {"A.Create", "A.Enable", "--", "A.Start", "A.Update", "A.Late", "A.Update",
                                   "A.Late"}},
                    LifecycleCase{"DisabledBehaviourIsCreatedButNotStarted",
                                  [](engine::World& world) {
                                    engine::SceneObject& object = world.CreateObject("A");
                                    object.SetActive(false);
                                    Recorder& recorder = object.AddComponent<Recorder>();
                                    // Switched off while the object is still inactive, so
                                    // activating the object brings Create alone. Enable has to
                                    // wait for SetEnabled(true) further down.
                                    recorder.SetEnabled(false);
                                    object.SetActive(true);
                                    // Adds no line, since a disabled behaviour neither starts nor
                                    // updates. The Start and Update expected here come from the
                                    // second tick.
                                    Tick(world);
                                    recorder.SetEnabled(true);
                                    Tick(world);
                                  },
                                  {"A.Create", "A.Enable", "A.Start", "A.Update", "A.Late"}},
                    LifecycleCase{"InactiveParentDefersCreateUntilActivated",
                                  [](engine::World& world) {
                                    engine::SceneObject& parent = world.CreateObject("P");
                                    parent.SetActive(false);
                                    AddRecorder(world, "C", &parent);
                                    // Proves that ticking does not create a behaviour below an
                                    // inactive parent: the expected journal begins with the
                                    // marker.
                                    Tick(world);
                                    Journal().push_back("--");
                                    // The first activation brings Create and Enable, the second
                                    // only Enable. No tick follows, so there is no Start.
                                    parent.SetActive(true);
                                    parent.SetActive(false);
                                    parent.SetActive(true);
                                  },
                                  {"--", "C.Create", "C.Enable", "C.Disable", "C.Enable"}},
                    LifecycleCase{"DestroyWaitsForTheEndOfTheFrame",
                                  [](engine::World& world) {
                                    Recorder& a = AddRecorder(world, "A");
                                    Recorder& b = AddRecorder(world, "B");
                                    Tick(world);
                                    // Drops the creation and the first frame, leaving one steady
                                    // frame to compare.
                                    Journal().clear();
                                    // A destroys B during its update: B still has its frame, then goes.
                                    a.onUpdate = [ref = engine::Ref<Recorder>(b)](Recorder&) {
                                      // The Ref is tested first because A's action runs on every
                                      // update, and in a later frame B would be gone.
                                      if (ref) engine::Destroy(ref->sceneObject());
                                    };
                                    Tick(world);
                                  },
                                  {"A.Update", "B.Update", "A.Late", "B.Late", "B.Disable", "B.Destroy"}},
                    LifecycleCase{"DestroyImmediateDuringUpdateSkipsTheRestOfTheFrame",
                                  [](engine::World& world) {
                                    Recorder& a = AddRecorder(world, "A");
                                    Recorder& b = AddRecorder(world, "B");
                                    Tick(world);
                                    Journal().clear();
                                    a.onUpdate = [ref = engine::Ref<Recorder>(b)](Recorder&) {
                                      // B is removed while the frame is still going through the
                                      // updates. Its own Update and Late are missing, and A still
                                      // gets its Late, so the walk has to survive losing an entry
                                      // further on.
                                      if (ref) engine::DestroyImmediate(ref->sceneObject());
                                    };
                                    Tick(world);
                                  },
                                  {"A.Update", "B.Disable", "B.Destroy", "A.Late"}},
                    LifecycleCase{"DestroyingAParentDestroysChildrenFirst",
                                  [](engine::World& world) {
                                    engine::SceneObject& parent = AddRecorder(world, "P").sceneObject();
                                    AddRecorder(world, "C", &parent);
                                    Journal().clear();
                                    // The two steps run in opposite directions: disabling goes
                                    // from parent to child, destroying from child to parent. A
                                    // child can thus still reach its parent in OnDestroy.
                                    engine::DestroyImmediate(parent);
                                  },
                                  {"P.Disable", "C.Disable", "C.Destroy", "P.Destroy"}},
                    LifecycleCase{"NeverActivatedObjectGetsNoCallbacksOnDestroy",
                                  [](engine::World& world) {
                                    engine::SceneObject& object = world.CreateObject("A");
                                    object.SetActive(false);
                                    object.AddComponent<Recorder>();
                                    // OnDestroy is the counterpart of OnCreate. This behaviour was
                                    // never active, so it was never created and gets neither.
                                    engine::DestroyImmediate(object);
                                  },
                                  {}},
                    LifecycleCase{"DelayedDestroyCountsGameTime",
                                  [](engine::World& world) {
                                    Recorder& a = AddRecorder(world, "A");
                                    Tick(world);
                                    Journal().clear();
                                    // Its Disable line is written here, which leaves only Destroy
                                    // to come when the delay runs out.
                                    a.SetEnabled(false);  // keeps updates out of the journal
                                    engine::Destroy(a.sceneObject(), 0.05f);
                                    // At scale 0 the ten frames add no game time, so the 0.05
                                    // seconds do not run down and nothing is written before the
                                    // marker. At scale 1 three frames are enough.
                                    world.time().SetTimeScale(0.0f);
                                    world.RunFrames(10);
                                    Journal().push_back("--");
                                    world.time().SetTimeScale(1.0f);
                                    world.RunFrames(3);
                                  },
                                  {"A.Disable", "--", "A.Destroy"}}),
    CaseName());

TEST_F(WorldTest, StartRunsOnceEvenWhenEnabledAgain) {
  // Removes whatever an earlier test's teardown may have written, since the journal lives as long
  // as the program.
  Journal().clear();
  Recorder& recorder = world().CreateObject("A").AddComponent<Recorder>();
  Tick();
  recorder.SetEnabled(false);
  recorder.SetEnabled(true);
  Tick();
  // Counts only the starts; the other lines from switching off and on do not matter here.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "A.Start"), 1);
  Journal().clear();
}

TEST_F(WorldTest, TeardownDisablesAndDestroysEverything) {
  Journal().clear();
  world().CreateObject("A").AddComponent<Recorder>();
  Tick();
  // Leaves only what the teardown itself writes. No destroy is asked for, so both expected lines
  // come from the world going away.
  Journal().clear();
  TearDownWorld();
  EXPECT_EQ(Journal(), (Lines{"A.Disable", "A.Destroy"}));
  Journal().clear();
}

TEST_F(WorldTest, HandleReadsEmptyOnceItsTargetIsDestroyed) {
  engine::SceneObject& object = world().CreateObject("A");
  engine::Ref<engine::SceneObject> ref(object);
  // A second handle to a part of the same object, to show that it turns empty along with the
  // object.
  engine::Ref<engine::Transform> transformRef(object.transform());
  engine::Destroy(object);
  EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
  Tick();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(transformRef);
  // An emptied handle gives null instead of the old address, so callers can test it before use.
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace

namespace {

TEST_F(WorldTest, PersistentObjectSurvivesTheUnloadOfItsScene) {
  engine::Scene& level = world().CreateScene("level");
  engine::SceneObject& manager = world().CreateObjectIn(level, "manager");
  engine::SceneObject& child = world().CreateObject("child", &manager);
  engine::SceneObject& other = world().CreateObjectIn(level, "other");
  // Handles are used because the plain references to destroyed objects could not be checked after
  // the unload.
  engine::Ref<engine::SceneObject> managerRef(manager), childRef(child), otherRef(other);
  world().MakePersistent(child);  // moves the whole root
  // The call named the child, yet its root has moved too. A child left behind or moved alone would
  // split the tree across two scenes.
  EXPECT_TRUE(manager.scene().persistent());
  world().UnloadScene(level);
  EXPECT_TRUE(managerRef);
  EXPECT_TRUE(childRef);
  // Only this object was still in the level when it was unloaded, so it is the one that goes.
  EXPECT_FALSE(otherRef);
}

}  // namespace
