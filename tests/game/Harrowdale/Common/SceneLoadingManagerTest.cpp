/*
 * Drives scene changes through SceneLoadingManager over a small content folder written for each
 * test, with the build order MainMenu 0, Level 1 and Last 2. A test starts in a scene with
 * LoadSceneNow, asks the manager for a load, advances frames with Tick, and then reads the active
 * scene, the progress figure, the running routines or the error log. Loads asked of the manager
 * finish during later ticks, so the tick counts are part of what is checked.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "support/CaseName.hpp"

namespace {

using engine::LoadSceneMode;
using Harrowdale::Common::SceneLoadingManager;

class SceneLoadingManagerTest : public GameContentTest {
 protected:
  void SetUp() override {
    // The order of this list sets the build indices that the tests rely on, such as 2 for "Last"
    // and 3 for one past the end.
    Write("build.json", R"({"scenes": ["MainMenu", "Level", "Last"]})");
    for (const char* name : {"MainMenu", "Level", "Last"}) {
      // The pieces join to one object per scene, named for example "LevelMarker", which gives a
      // test a root object to attach components to.
      Write(std::string("Scenes/") + name + ".json",
            std::string(R"({"objects": [{"name": ")") + name + R"(Marker"}]})");
    }
    Write("Resources/GameData.json", R"({"type": "GameData"})");
  }

  // The manager is persistent, so it can be read again after a Single load has replaced the scene.
  SceneLoadingManager& manager() { return SceneLoadingManager::Instance(); }
  engine::Scenes& scenes() { return world().Get<engine::Scenes>(); }
  std::string active() { return scenes().activeSceneName(); }
};

TEST_F(SceneLoadingManagerTest, ProgressClimbsToNinetyThenTheSceneSwitches) {
  scenes().LoadSceneNow("MainMenu");
  manager().LoadSceneAsync("Level", LoadSceneMode::Single);
  std::vector<int> figures;
  std::vector<std::string> activeScenes;
  // The switch is done in the second frame; the extra frames show that the figure and the scene
  // then stay put.
  for (int frame = 0; frame < 5; ++frame) {
    Tick();
    figures.push_back(manager().LoadingProgress());
    activeScenes.push_back(active());
  }
  // Asked between frames, the routine's wait of one frame ends in frame 1, which starts the load;
  // frame 2 finds it read, shows 90, allows the switch and the scene changes at its end.
  EXPECT_EQ(figures, (std::vector<int>{0, 90, 90, 90, 90}));
  EXPECT_EQ(activeScenes, (std::vector<std::string>{"MainMenu", "Level", "Level", "Level", "Level"}));
  EXPECT_EQ(world().runningRoutineCount(), 0u);

  manager().LoadCurrentScene(true);
  EXPECT_EQ(manager().LoadingProgress(), 90) << "the last figure stays until the next load's loop";
  // The new load's first frame sets the figure back to 0, as in frame 1 above.
  Tick();
  EXPECT_EQ(manager().LoadingProgress(), 0);
}

TEST_F(SceneLoadingManagerTest, RequestsAreNeitherQueuedNorMerged) {
  scenes().LoadSceneNow("MainMenu");
  manager().LoadSceneAsync("Level", LoadSceneMode::Single);
  manager().LoadSceneAsync(2, LoadSceneMode::Single);
  // Each request has its own routine from the moment of the call, so the second neither waits for
  // the first nor replaces it.
  EXPECT_EQ(world().runningRoutineCount(), 2u);
  Tick(4);
  EXPECT_EQ(world().runningRoutineCount(), 0u);
  EXPECT_EQ(active(), "Last") << "both loads ran; the later one activated last";
}

TEST_F(SceneLoadingManagerTest, RestartLoadsTheCurrentSceneAgain) {
  scenes().LoadSceneNow("Level");
  auto& level = world().activeScene().root(0).AddComponent<LevelManager>();
  // The reload destroys the component, so a plain reference could not be tested afterwards. The
  // Ref turns false once its target is gone, which proves that the scene was really loaded anew
  // although its name is the same.
  engine::Ref<LevelManager> old(level);
  level.RestartLevel();
  Tick(4);
  EXPECT_FALSE(old);
  EXPECT_EQ(active(), "Level");
  EXPECT_EQ(manager().CurrentSceneIndex(), 1);
  EXPECT_EQ(manager().NextSceneName(), "Last");
}

struct ErrorCase {
  const char* name;
  // Matters for the relative loads: the next scene after "Last" is index 2 + 1 = 3, and the one
  // before "MainMenu" is 0 - 1 = -1.
  const char* startIn;
  std::function<void(SceneLoadingManager&)> call;
  const char* message;
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

class SceneLoadingErrorTest : public SceneLoadingManagerTest,
                              public testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneLoadingErrorTest, LogsTheExactMessageAndLoadsNothing) {
  scenes().LoadSceneNow(GetParam().startIn);
  GetParam().call(manager());
  // Gives an asynchronous load that was wrongly started enough frames to switch the scene and be
  // noticed.
  Tick(4);
  // Comparing whole lists demands exactly one error, with exactly this text.
  EXPECT_EQ(log.texts(engine::Log::Level::Error), std::vector<std::string>{GetParam().message});
  EXPECT_EQ(active(), GetParam().startIn);
}

// The wording differs by entry point and is compared to the letter: a missing name has a colon
// after "name", except from LoadMainMenuScene, and a missing index has none.
INSTANTIATE_TEST_SUITE_P(
    SceneLoadingManager, SceneLoadingErrorTest,
    testing::Values(
        ErrorCase{"ByName", "Level",
                  [](SceneLoadingManager& m) { m.LoadScene("Nowhere", LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available of name: Nowhere"},
        ErrorCase{"ByNameAsync", "Level",
                  [](SceneLoadingManager& m) { m.LoadSceneAsync("Nowhere", LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available of name: Nowhere"},
        ErrorCase{"ByIndex", "Level", [](SceneLoadingManager& m) { m.LoadScene(7, LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available at buildIndex 7"},
        ErrorCase{"ByIndexAsync", "Level",
                  [](SceneLoadingManager& m) { m.LoadSceneAsync(-2, LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available at buildIndex -2"},
        ErrorCase{"MainMenuHasNoColon", "Level",
                  [](SceneLoadingManager& m) {
                    // The main menu is found by this name, so a name outside the build makes the
                    // load fail.
                    m.mainMenuSceneName = "Lobby";
                    m.LoadMainMenuScene(true);
                  },
                  "SceneLoadingManager: Scene not available of name Lobby"},
        ErrorCase{"NextFromTheLast", "Last",
                  [](SceneLoadingManager& m) { m.LoadNextSceneInBuild(false, LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available at buildIndex 3"},
        ErrorCase{"PreviousFromTheFirst", "MainMenu",
                  [](SceneLoadingManager& m) { m.LoadPreviousScenceInBuild(true, LoadSceneMode::Single); },
                  "SceneLoadingManager: Scene not available at buildIndex -1"}),
    CaseName());

TEST_F(SceneLoadingManagerTest, MainMenuAtOnceOrAsynchronously) {
  scenes().LoadSceneNow("Level");
  manager().LoadMainMenuScene(false);
  Tick();
  EXPECT_EQ(active(), "MainMenu") << "at once: by the end of the frame";
  // The flag true means asynchronous. Such a load switches in its second frame, so three ticks
  // leave one to spare, while the loads with false need a single tick.
  manager().LoadNextSceneInBuild(true, LoadSceneMode::Single);
  Tick(3);
  EXPECT_EQ(active(), "Level");
  manager().LoadPreviousScenceInBuild(false, LoadSceneMode::Single);
  Tick();
  EXPECT_EQ(active(), "MainMenu");
}

}  // namespace
