/*
 * Loads the shipped main menu before each test, clicks its buttons by path and checks the panels,
 * the analytics lines and the scene that follows. Scenes load asynchronously here, so a test
 * clicks, checks the panels at once and then ticks a few frames before it expects the new scene.
 * The story cases store a stage number before the click and expect the scene of that number.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameTest.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/CaseName.hpp"

namespace {

using leveltest::Find;

class MenuInterfaceTest : public GameTest {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can assume that the menu
  // is loaded and has run one frame.
  void SetUp() override {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("MainMenu"), nullptr);
    Tick();
  }
  // The path must name an object with a Button, since the component is dereferenced unchecked;
  // Find throws when there is no such object.
  void Click(std::string_view path) {
    ASSERT_TRUE(Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
  }
  std::string active() { return world().Get<engine::Scenes>().activeSceneName(); }
  // Keeps the order of the lines and drops other kinds, so comparing the whole list also catches
  // an event reported twice.
  std::vector<std::string> designEvents() {
    std::vector<std::string> events;
    for (const std::string& line : analytics().lines()) {
      if (line.starts_with("design ")) events.push_back(line);
    }
    return events;
  }
};

TEST_F(MenuInterfaceTest, OpensOnTheMainPanel) {
  EXPECT_TRUE(Find(world(), "MainPanel").activeSelf());
  EXPECT_FALSE(Find(world(), "LoadingPanel").activeSelf());
  EXPECT_FALSE(Find(world(), "ShopPanel").activeSelf());
  EXPECT_FALSE(Find(world(), "LevelSelectionPanel").activeSelf());
}

TEST_F(MenuInterfaceTest, TheChallengeButtonShowsTheLoadingPanelReportsAndLoadsTheArena) {
  Click("ChallengeModeButton");
  EXPECT_TRUE(Find(world(), "LoadingPanel").activeSelf());
  EXPECT_TRUE(Find(world(), "MainPanel").activeSelf()) << "it stays under the loading panel";
  EXPECT_EQ(designEvents(), std::vector<std::string>{"design Clicked_ChallengeMode"});
  Tick();
  EXPECT_EQ(active(), "MainMenu") << "asynchronously";
  // After one frame the menu must still be active; after four in all the arena must have replaced
  // it.
  Tick(3);
  EXPECT_EQ(active(), "ChallengeMode");
}

struct StoryCase {
  const char* name;
  int stored;  // 0: none stored
  const char* scene;
};

class StoryButtonTest : public MenuInterfaceTest, public testing::WithParamInterface<StoryCase> {};

TEST_P(StoryButtonTest, GoesOnAtTheStoredStage) {
  // SetUp has already loaded the menu, so a stored stage counts only if it is read after this
  // point. With 0 nothing is written, and the default must lead to scene "1".
  if (GetParam().stored != 0)
    world().Get<engine::Preferences>().SetInt(GameData::KEY_CURRENT_STAGE, GetParam().stored);
  Click("StoryModeButton");
  EXPECT_TRUE(Find(world(), "LoadingPanel").activeSelf());
  EXPECT_EQ(designEvents(), std::vector<std::string>{"design Clicked_StoryMode"});
  Tick(4);
  EXPECT_EQ(active(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Menu, StoryButtonTest,
                         testing::Values(StoryCase{"FreshInstallation", 0, "1"},
                                         StoryCase{"StageThree", 3, "3"}, StoryCase{"StageFour", 4, "4"}),
                         CaseName());

TEST_F(MenuInterfaceTest, PressingTwiceStartsTwoLoadsAndReportsTwice) {
  Click("StoryModeButton");
  Click("StoryModeButton");
  EXPECT_EQ(designEvents(),
            (std::vector<std::string>{"design Clicked_StoryMode", "design Clicked_StoryMode"}));
  // No frame has passed since the clicks, so both loading routines must still be running.
  EXPECT_EQ(world().runningRoutineCount(), 2u);
  Tick(4);
  EXPECT_EQ(active(), "1");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(MenuInterfaceTest, TheShopAndLevelSelectionButtonsOpenTheirPanels) {
  for (const char* panel : {"ShopPanel", "LevelSelectionPanel"}) {
    SCOPED_TRACE(panel);
    Click(std::string(panel) == "ShopPanel" ? "ShopButton" : "LevelSelectionButton");
    EXPECT_TRUE(Find(world(), panel).activeSelf());
    // Both panels have a BackButton, so the path names the panel first.
    Click(std::string(panel) + "/BackButton");
    EXPECT_FALSE(Find(world(), panel).activeSelf());
  }
}

}  // namespace
