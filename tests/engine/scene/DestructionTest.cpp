/*
 * Pins down what happens when objects are created, moved, copied or unloaded from inside the
 * callbacks of objects already being destroyed. Spawner runs a test's action from OnDisable or
 * OnDestroy, while Listener writes its callbacks to a shared journal and holds a subscription to a
 * static event. The tests then compare the journal, the number of error lines and which handles
 * still have a target. The journal is static and outlives each world, so the fixture clears it
 * around every test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Instantiate.hpp"
#include "engine/scene/Scene.hpp"
#include "support/WorldTest.hpp"

namespace {

std::vector<std::string>& Notes() {
  static std::vector<std::string> journal;
  return journal;
}

// Something the spawned objects listen to, so that a handler left behind shows.
struct Pulsar {
  static inline engine::StaticEvent<Pulsar> Pulse;
  static void Fire() { Pulse.Publish(); }
};

// Notes its callbacks and listens to Pulse while enabled.
class Listener : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Listener, engine::Behaviour>&) {}
  void Heard() { Notes().push_back(sceneObject().name() + ".Heard"); }

 protected:
  void OnCreate() override { Note("Create"); }
  void OnEnable() override {
    Note("Enable");
    // Paired with the Remove in OnDisable, with the same object and method. A Listener destroyed
    // without its OnDisable would stay subscribed, and the AllEmpty checks would fail.
    Pulsar::Pulse.Add(this, &Listener::Heard);
  }
  void OnDisable() override {
    Pulsar::Pulse.Remove(this, &Listener::Heard);
    Note("Disable");
  }
  void OnDestroy() override { Note("Destroy"); }

 private:
  void Note(const char* callback) { Notes().push_back(sceneObject().name() + "." + callback); }
};

// Runs an action from one of its callbacks ("spawn something on death").
class Spawner : public engine::Behaviour {
 public:
  // Either action may stay empty. The callbacks test for that first, because calling an empty
  // std::function throws.
  std::function<void(Spawner&)> onDisable;
  std::function<void(Spawner&)> onDestroy;
  static void Describe(engine::TypeBuilder<Spawner, engine::Behaviour>&) {}

 protected:
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
};

class DestructionTest : public WorldTest {
 protected:
  void SetUp() override { Notes().clear(); }
  void TearDown() override {
    // Objects that go in the base teardown can still write to the journal, so it is cleared after
    // that step.
    WorldTest::TearDown();
    Notes().clear();
  }

  Spawner& SpawnerIn(engine::Scene& scene, const char* name) {
    return world().CreateObjectIn(scene, name).AddComponent<Spawner>();
  }
  void SpawnListenerOnDestroy(Spawner& spawner, const char* name) {
    // The name is captured as a bare pointer and read only when the spawner dies, so it has to
    // live that long; the callers pass string literals.
    spawner.onDestroy = [name](Spawner& self) {
      self.sceneObject().world().CreateObject(name).AddComponent<Listener>();
    };
  }
};

TEST_F(DestructionTest, ObjectMadeWhileItsSceneUnloadsGetsItsWholeLifecycleAndGoesWithIt) {
  engine::Scene& level = world().CreateScene("level");
  // The spawning action names no scene, so the wreck goes to the active one. Making level active
  // puts it into the very scene that is being unloaded.
  world().SetActiveScene(level);
  SpawnListenerOnDestroy(SpawnerIn(level, "robot"), "wreck");
  world().UnloadScene(level);
  EXPECT_EQ(Notes(),
            (std::vector<std::string>{"wreck.Create", "wreck.Enable", "wreck.Disable", "wreck.Destroy"}));
  EXPECT_TRUE(engine::StaticEvents::AllEmpty());
  EXPECT_EQ(world().FindFirst<Listener>(), nullptr);
  Tick(2);  // nothing freed is still listed
  // A wreck still subscribed would add a fifth line, "wreck.Heard", or touch freed memory.
  Pulsar::Fire();
  EXPECT_EQ(Notes().size(), 4u);
}

TEST_F(DestructionTest, ObjectMadeWhileTheWorldIsTornDownGetsItsWholeLifecycle) {
  SpawnListenerOnDestroy(SpawnerIn(world().activeScene(), "robot"), "wreck");
  engine::SceneObject& keeper = world().CreateObject("keeper");
  world().MakePersistent(keeper);
  // The second spawner sits on a persistent object. The expected order shows that the scene's
  // objects go first, and that the wreck finishes its whole lifecycle before "last words" is even
  // created.
  SpawnListenerOnDestroy(keeper.AddComponent<Spawner>(), "last words");
  TearDownWorld();  // the fixture then finds every static event empty
  EXPECT_EQ(Notes(), (std::vector<std::string>{"wreck.Create", "wreck.Enable", "wreck.Disable",
                                               "wreck.Destroy", "last words.Create", "last words.Enable",
                                               "last words.Disable", "last words.Destroy"}));
}

TEST_F(DestructionTest, EndlessSpawningOnDestroyEndsTheUnloadWithAnErrorLine) {
  engine::Scene& level = world().CreateScene("level");
  world().SetActiveScene(level);
  // Each one made on destroy makes another on its own destroy.
  std::function<void(Spawner&)> again = [&](Spawner&) {
    // Reads the function through a reference to the local variable, which must therefore outlive
    // the unload; each new Spawner stores its own copy. Since "next" lands in the active scene,
    // level never runs empty by itself and the unload has to cut the chain.
    world().CreateObject("next").AddComponent<Spawner>().onDestroy = again;
  };
  SpawnerIn(level, "first").onDestroy = again;
  world().UnloadScene(level);
  // One line for the scene that stopped taking objects, one for the object it refused.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
  EXPECT_EQ(world().sceneCount(), 0u);
  Tick();
}

TEST_F(DestructionTest, ChildMadeUnderAnObjectBeingDestroyedIsRefused) {
  engine::SceneObject& parent = world().CreateObject("parent");
  engine::Ref<engine::SceneObject> child;
  bool made = false;
  // Runs from OnDisable, when the parent is already on its way out but its OnDestroy is still to
  // come.
  parent.AddComponent<Spawner>().onDisable = [&](Spawner& self) {
    engine::SceneObject& refused = world().CreateObject("child", &self.sceneObject());
    // The refused child still comes back as a usable reference, so calling code can go on adding
    // components without a check. The Listener on it must stay silent.
    refused.AddComponent<Listener>();
    child = refused;
    made = true;
    // Nor does a component added to the dying object itself come to life.
    self.sceneObject().AddComponent<Listener>();
  };
  engine::Destroy(parent);
  Tick();
  // Without this check the test would also pass if the action never ran, since the handle starts
  // out empty.
  EXPECT_TRUE(made);
  EXPECT_FALSE(child) << "made destroyed";
  EXPECT_TRUE(Notes().empty()) << "no callbacks for a refused object";
  // The refused child, its component and the component on the dying parent add up to a single
  // line.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 1u);
  EXPECT_TRUE(engine::StaticEvents::AllEmpty());
}

TEST_F(DestructionTest, NothingMovesUnderOrIsCopiedUnderAnObjectBeingDestroyed) {
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "fx");
  original.AddComponent<Listener>();
  engine::SceneObject& bystander = world().CreateObject("bystander");
  bystander.AddComponent<Listener>();
  // Drops the lines the bystander wrote when it was made. The empty journal at the end then proves
  // that neither the bystander nor a copy got a callback from the refused calls.
  Notes().clear();
  engine::SceneObject& parent = world().CreateObject("parent");
  engine::Ref<engine::SceneObject> copy;
  parent.AddComponent<Spawner>().onDestroy = [&](Spawner& self) {
    bystander.transform().SetParent(&self.transform());
    copy = engine::Instantiate(original, &self.transform());
  };
  // The action runs inside this call, so the results can be checked without a tick.
  engine::DestroyImmediate(parent);
  EXPECT_EQ(bystander.transform().parent(), nullptr);
  EXPECT_FALSE(copy);
  // One line for the refused SetParent and one for the refused Instantiate.
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 2u);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(DestructionTest, AnOnDestroyThatUnloadsItsOwnSceneAgainIsHarmless) {
  engine::Scene& level = world().CreateScene("level");
  // The nested unload starts while the outer one is still walking the scene. The second object
  // must nevertheless be disabled and destroyed exactly once.
  SpawnerIn(level, "first").onDestroy = [&](Spawner&) { world().UnloadScene(level); };
  world().CreateObjectIn(level, "second").AddComponent<Listener>();
  world().UnloadScene(level);
  EXPECT_EQ(world().sceneCount(), 0u);
  EXPECT_EQ(Notes(),
            (std::vector<std::string>{"second.Create", "second.Enable", "second.Disable", "second.Destroy"}));
  Tick();
}

TEST_F(DestructionTest, UnloadDestroysRootsInOrderAndLetsAnOnDestroyKeepALaterRoot) {
  engine::Scene& level = world().CreateScene("level");
  std::vector<std::string> destroyed;
  for (const char* name : {"a", "b", "c", "d"}) {
    // Takes the name from the dying object and not from the loop variable, which no longer exists
    // when the action runs.
    SpawnerIn(level, name).onDestroy = [&](Spawner& self) { destroyed.push_back(self.sceneObject().name()); };
  }
  // Roots are numbered in creation order from 0, so 3 is "d" and 1, used below, is "b".
  engine::SceneObject& d = level.root(3);
  engine::Ref<engine::SceneObject> kept(d);
  // Replaces the action set in the loop, so it has to note "b" by hand. Moving d out here shrinks
  // the scene's roots in the middle of the unload: c must still be reached, and d must no longer
  // be.
  level.root(1).GetComponent<Spawner>()->onDestroy = [&](Spawner&) {
    destroyed.push_back("b");
    world().MakePersistent(d);
  };
  world().UnloadScene(level);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kept->scene().persistent());
  // The kept object outlives this function, and its action refers to the local list. Clearing it
  // here keeps the later teardown from writing to a vector that is gone.
  kept->GetComponent<Spawner>()->onDestroy = nullptr;
}

}  // namespace
