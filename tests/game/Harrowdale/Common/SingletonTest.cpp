#include <gtest/gtest.h>

#include "engine/scene/Scene.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/online/GameAnalyticsManager.hpp"

namespace {

using SingletonTest = GameTest;

TEST_F(SingletonTest, ReadingWithNoneAroundMakesAHiddenNeverSavedObject) {
  LevelManager& made = LevelManager::Instance();
  EXPECT_EQ(made.sceneObject().hideFlags(), engine::HideFlags::HideAndDontSave);
  EXPECT_EQ(&LevelManager::Instance(), &made) << "found by the search, not cached";
  EXPECT_FALSE(made.sceneObject().scene().persistent()) << "a scene singleton lives with its scene";
}

TEST_F(SingletonTest, EveryReadSearchesAgain) {
  auto& first = world().CreateObject("A").AddComponent<LevelManager>();
  auto& second = world().CreateObject("B").AddComponent<LevelManager>();
  EXPECT_EQ(&LevelManager::Instance(), &first);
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
  secondObject.AddComponent<GameAnalyticsManager>();
  EXPECT_EQ(secondObject.GetComponent<GameAnalyticsManager>(), nullptr);
  EXPECT_FALSE(secondObject.destroyed());
  EXPECT_TRUE(firstObject.scene().persistent());
  EXPECT_FALSE(secondObject.scene().persistent());
  EXPECT_EQ(&GameAnalyticsManager::Instance(), &first);
}

TEST_F(SingletonTest, PersistentManagerMadeOnFirstReadSurvivesItsScene) {
  engine::Scene& level = world().CreateScene("level");
  world().SetActiveScene(level);
  auto& manager = Harrowdale::Common::SceneLoadingManager::Instance();
  engine::Ref<Harrowdale::Common::SceneLoadingManager> ref(manager);
  EXPECT_EQ(manager.mainMenuSceneName, "MainMenu");
  world().UnloadScene(level);
  EXPECT_TRUE(ref);
  EXPECT_EQ(&Harrowdale::Common::SceneLoadingManager::Instance(), ref.Get());
}

}  // namespace
