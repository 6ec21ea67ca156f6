/*
 * Checks how managers reached through Instance() are found, made and kept single. A read looks for
 * an active instance in the world and makes one on a hidden object if there is none. The
 * persistent managers outlive their scene and remove a later duplicate in its creation step, while
 * LevelManager stays with its scene and may exist twice. The tests place managers by hand, by
 * Instantiate or by a first read, and compare addresses to see which instance is in use.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/Instantiate.hpp"
#include "engine/scene/Scene.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"

namespace {

using SingletonTest = GameTest;
using Harrowdale::Common::SceneLoadingManager;

// Reads the scene-loading manager in its creation step, as a component placed before the manager in
// a scene does.
class EarlyReader : public engine::Behaviour {
 public:
  engine::Ref<SceneLoadingManager> manager;
  static void Describe(engine::TypeBuilder<EarlyReader, engine::Behaviour>&) {}

 protected:
  // The read has to find the placed manager although that one's own creation step has not run yet.
  // Making a new one here would turn the placed manager into a duplicate.
  void OnCreate() override { manager = SceneLoadingManager::Instance(); }
};

TEST_F(SingletonTest, APlacedPersistentManagerReadBeforeItsCreationStepIsKept) {
  // A hierarchy that comes to life as a whole, like a scene: the reader's creation step runs first.
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "Managers");
  // The reader must stay the first child: with the manager first, its creation step would already
  // be over and the early read would not be tested.
  world().CreateObject("Reader", &original).AddComponent<EarlyReader>();
  world().CreateObject("SceneLoading", &original).AddComponent<SceneLoadingManager>();
  engine::SceneObject& placed = engine::Instantiate(original);
  EarlyReader& reader = *placed.GetComponentInChildren<EarlyReader>();
  SceneLoadingManager* manager = placed.GetComponentInChildren<SceneLoadingManager>();
  ASSERT_NE(manager, nullptr) << "the manager removed itself as its own duplicate";
  EXPECT_EQ(reader.manager.Get(), manager);
  EXPECT_EQ(&SceneLoadingManager::Instance(), manager) << "no hidden second one";
  // A manager removed as a duplicate has this name empty, so the default shows that the creation
  // step ran to its end.
  EXPECT_EQ(manager->mainMenuSceneName, "MainMenu");
  // The manager sits on a child, yet the root is persistent: the whole hierarchy moves along with
  // it.
  EXPECT_TRUE(placed.scene().persistent());
}

TEST_F(SingletonTest, ADuplicateSceneLoadingManagerStopsAtTheBaseStep) {
  SceneLoadingManager& first = SceneLoadingManager::Instance();
  // Differs from the default "MainMenu", so a first manager that was set up again would show.
  first.mainMenuSceneName = "Menu of the first";
  SceneLoadingManager& duplicate = world().CreateObject("Another").AddComponent<SceneLoadingManager>();
  // The removal happens within AddComponent, so no tick is needed before this check.
  EXPECT_TRUE(duplicate.destroyed());
  EXPECT_TRUE(duplicate.mainMenuSceneName.empty()) << "went on after it was removed";
  EXPECT_EQ(&SceneLoadingManager::Instance(), &first);
  EXPECT_EQ(first.mainMenuSceneName, "Menu of the first");
}

TEST_F(SingletonTest, TheManagersStateIsRegisteredAndCopied) {
  engine::SceneObject& original = world().CreateObjectIn(world().templateStore(), "Managers");
  auto& manager = original.AddComponent<SceneLoadingManager>();
  manager.mainMenuSceneName = "Menu";
  manager.loadingProgress = 42;
  auto& level = original.AddComponent<LevelManager>();
  level.previousState = LevelStates::GamePlay;
  level.currentState = LevelStates::Pause;
  nlohmann::json fields;
  // Writes through the type's description, so a field left out there would be missing from the
  // JSON.
  engine::TypeOf<SceneLoadingManager>().WriteFields(&manager, fields);
  EXPECT_EQ(fields["mainMenuSceneName"], "Menu");
  EXPECT_EQ(fields["loadingProgress"], 42);
  engine::SceneObject& copy = engine::Instantiate(original);
  const LevelManager& copied = *copy.GetComponent<LevelManager>();
  EXPECT_EQ(copied.PreviousState(), LevelStates::GamePlay);
  EXPECT_EQ(copied.currentState, LevelStates::Pause);
}

TEST_F(SingletonTest, ReadingWithNoneAroundMakesAHiddenNeverSavedObject) {
  LevelManager& made = LevelManager::Instance();
  EXPECT_EQ(made.sceneObject().hideFlags(), engine::HideFlags::HideAndDontSave);
  // The hidden object counts as an instance in the search, so repeated reads do not pile up new
  // ones.
  EXPECT_EQ(&LevelManager::Instance(), &made) << "found by the search, not cached";
  EXPECT_FALSE(made.sceneObject().scene().persistent()) << "a scene singleton lives with its scene";
}

TEST_F(SingletonTest, EveryReadSearchesAgain) {
  auto& first = world().CreateObject("A").AddComponent<LevelManager>();
  auto& second = world().CreateObject("B").AddComponent<LevelManager>();
  EXPECT_EQ(&LevelManager::Instance(), &first);
  // Deactivating hides an instance from the search but does not destroy it. Both objects therefore
  // stay alive, and the addresses compared at the end cannot have been reused.
  first.sceneObject().SetActive(false);
  EXPECT_EQ(&LevelManager::Instance(), &second);
  second.sceneObject().SetActive(false);
  LevelManager& made = LevelManager::Instance();
  EXPECT_NE(&made, &first);
  EXPECT_NE(&made, &second);
}

TEST_F(SingletonTest, LaterPersistentInstanceRemovesOnlyItsComponent) {
  engine::SceneObject& firstObject = world().CreateObject("Analytics");
  auto& first = firstObject.AddComponent<GameAnalyticsManager>();
  engine::SceneObject& secondObject = world().CreateObject("Another");
  // The result is not kept, because the component has already removed itself when the call
  // returns. Its object stays, since it may carry other components.
  secondObject.AddComponent<GameAnalyticsManager>();
  EXPECT_EQ(secondObject.GetComponent<GameAnalyticsManager>(), nullptr);
  EXPECT_FALSE(secondObject.destroyed());
  EXPECT_TRUE(firstObject.scene().persistent());
  EXPECT_FALSE(secondObject.scene().persistent());
  EXPECT_EQ(&GameAnalyticsManager::Instance(), &first);
}

TEST_F(SingletonTest, PersistentManagerMadeOnFirstReadSurvivesItsScene) {
  engine::Scene& level = world().CreateScene("level");
  // Makes the new scene the active one before the first read, so that the manager is made while
  // "level" is current and would go with it if it were not persistent.
  world().SetActiveScene(level);
  auto& manager = Harrowdale::Common::SceneLoadingManager::Instance();
  engine::Ref<Harrowdale::Common::SceneLoadingManager> ref(manager);
  EXPECT_EQ(manager.mainMenuSceneName, "MainMenu");
  world().UnloadScene(level);
  // A manager destroyed with the scene would leave the Ref empty, and the next read would then
  // make a second one.
  EXPECT_TRUE(ref);
  EXPECT_EQ(&Harrowdale::Common::SceneLoadingManager::Instance(), ref.Get());
}

}  // namespace
