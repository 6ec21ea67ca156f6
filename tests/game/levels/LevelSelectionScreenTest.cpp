/*
 * Checks which level the selection screen opens on, how its arrows step between unlocked levels
 * and which scene it starts. Tests write unlock flags to the preferences, build the screen from a
 * one-object scene, tap named inputs and read back the shared level data, the shown name and the
 * arrows. Flags and a preset index have to be in place before the screen opens, because opening it
 * picks the level.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/data/MenuScene.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

constexpr const char* kLevelsScene = R"({"objects": [{"template": "Templates/Menu/LevelSelection"}]})";

// The shipped level selection over the shipped stages: Outskirts, Harbour, Foundry, Citadel.
class LevelSelectionScreenTest : public GameTest {
 protected:
  // Harbour, for example, is unlocked by setting the key "L222Harbour" to 1.
  void Unlock(std::initializer_list<const char*> names) {
    for (const char* name : names)
      world().Get<engine::Preferences>().SetInt(std::string("L222") + name, 1);
  }
  void OpenScreen() {
    screen = menuscene::BuildMenu(world(), kLevelsScene).at(0);
    Tick();
  }
  void Press(const char* button) {
    input.Tap(button);
    Tick();
  }
  bool Shown(const char* name) { return menuscene::Child(*screen, name)->activeSelf(); }
  engine::Text& Name() { return *menuscene::Child(*screen, "LevelName")->GetComponent<engine::Text>(); }
  int Selected() { return levels->SelectedLevelIndex(); }

  std::shared_ptr<LevelData> levels = DataHolder::GetLevelData();
  touch::ScriptedInput input{world()};
  // Null until OpenScreen runs, so Shown and Name may be called only after it.
  engine::SceneObject* screen = nullptr;
};

// Foundry, index 2, stays locked, so the unlocked run ends at Harbour, index 1, although Citadel
// is unlocked and index 3 was preset.
TEST_F(LevelSelectionScreenTest, OpensOnTheLastUnlockedLevelOfTheRunAndStopsThere) {
  Unlock({"Outskirts", "Harbour", "Citadel"});
  levels->SetSelectedLevelIndex(3);
  OpenScreen();
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Name().text(), "Harbour");
  EXPECT_FALSE(Shown("NextLevel"));
  EXPECT_TRUE(Shown("PreviousLevel"));

  // The stale text proves a redraw, since the selected level itself does not change.
  Name().SetText("stale");
  Press("NextLevel");
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Name().text(), "Harbour") << "redrawn with the same name";

  Press("PreviousLevel");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Name().text(), "Outskirts");
  EXPECT_TRUE(Shown("NextLevel"));
  EXPECT_FALSE(Shown("PreviousLevel"));
  Press("PreviousLevel");
  EXPECT_EQ(Selected(), 0) << "stops at the first";
  EXPECT_FALSE(Shown("PreviousLevel"));

  Press("NextLevel");
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(LevelSelectionScreenTest, AFreshInstallationStartsTheFirstStage) {
  OpenScreen();
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Name().text(), "Outskirts");
  EXPECT_FALSE(Shown("NextLevel"));
  EXPECT_FALSE(Shown("PreviousLevel"));
  Press("LoadSelectedLevel");
  Tick(5);
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "1");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(LevelSelectionScreenTest, AStepAndAStartInTheSameFrameStartTheNewlySelectedLevel) {
  Unlock({"Outskirts", "Harbour"});
  levels->SetSelectedLevelIndex(0);
  OpenScreen();
  // Opening jumped to Harbour, so this steps back to index 0.
  Press("PreviousLevel");
  // Both taps fall in one frame. The step must be handled before the start, or scene "1" would
  // load instead of "2".
  input.Tap("NextLevel");
  input.Tap("LoadSelectedLevel");
  Tick(5);
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "2");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(LevelSelectionScreenTest, EveryNewScreenJumpsToTheHighestUnlockedLevel) {
  Unlock({"Outskirts", "Harbour", "Foundry"});
  OpenScreen();
  Press("PreviousLevel");
  EXPECT_EQ(Selected(), 1);
  engine::Destroy(*screen);
  Tick();
  OpenScreen();
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(Name().text(), "Foundry");
}

}  // namespace
