/*
 * Plays through the main menu's panels: opening and leaving them, moving a highlight by key,
 * buying in the shop, starting a level and talking to the backend. SetUp leaves the first start's
 * consent question up, so every test but the one about that question declines it first. Clicks go
 * straight to a button found by its path, while keys go through the input and need a frame to act.
 * Results are read from texts, visibility, the lit button, the shared data and the calls the test
 * backend recorded.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/menu/MenuNavigation.hpp"
#include "game/ThisGame/menu/Turntable.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

using leveltest::Find;

// The shipped main menu, played as a person would: buttons clicked (the mouse and the fingers do
// that) and the menu keys pressed (through the named buttons the key bindings feed).
class MainMenuTest : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("MainMenu"), nullptr);
    Tick();
  }
  // The first start's ad question answered.
  void Answered() {
    Click("ConsentPanel/Decline");
    Tick();
  }
  // The object at a path of names, each found at any depth below the one before.
  engine::SceneObject& At(std::string_view path) {
    engine::SceneObject* at = nullptr;
    // For "A/B" the first round takes "A" and moves begin to 2; the second finds no slash, so min
    // turns the failed search into the length 3, takes "B" and sets begin to 4, which ends the
    // loop.
    for (size_t begin = 0; begin <= path.size();) {
      const size_t end = std::min(path.find('/', begin), path.size());
      const std::string_view name = path.substr(begin, end - begin);
      // The first name is searched for in the whole world and later ones only below the object
      // just found. That tells apart names several panels share, such as BackButton.
      at = at == nullptr ? &Find(world(), name) : leveltest::FindBelow(*at, name);
      if (at == nullptr) throw std::runtime_error("no object " + std::string(path));
      begin = end + 1;
    }
    return *at;
  }
  // Runs no frame, so callers Tick when the effect needs one. The ASSERT leaves only this helper;
  // the calling test goes on after a failure.
  void Click(std::string_view path) { ASSERT_TRUE(At(path).GetComponent<engine::Button>()->Click()) << path; }
  void Key(std::string_view button) {
    input.Tap(button);
    Tick();
  }
  // Counts the parents too: a button in a hidden panel is not shown, even if its own flag is on.
  bool Shown(std::string_view path) { return At(path).activeInHierarchy(); }
  std::string Text(std::string_view path) { return At(path).GetComponent<engine::Text>()->text(); }
  // The name of the highlighted button's object, or "" when none is.
  std::string Highlighted() {
    for (engine::Button* button : world().FindAll<engine::Button>()) {
      if (button->highlighted) return button->sceneObject().name();
    }
    return "";
  }

  touch::ScriptedInput input{world()};
};

// The button is looked up below MainPanel, the panel by its name in the whole scene.
struct PanelCase {
  const char* button;
  const char* panel;
};

class MenuPanelTest : public MainMenuTest, public testing::WithParamInterface<PanelCase> {};

TEST_P(MenuPanelTest, OpensOverAHiddenMainPanelAndBackOrEscapeLeavesIt) {
  Answered();
  const PanelCase& c = GetParam();
  // Leaving by the button and then by the key in one run also shows that the panel opens again
  // after it was closed.
  for (bool byKey : {false, true}) {
    Click(std::string("MainPanel/") + c.button);
    Tick();
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown("MainPanel")) << "hidden under the panel: its banner goes, the shop's models show";
    if (byKey) {
      Key(MenuNavigation::kBack);
    } else {
      Click(std::string(c.panel) + "/BackButton");
    }
    Tick();
    EXPECT_FALSE(Shown(c.panel)) << (byKey ? "Escape" : "Back");
    EXPECT_TRUE(Shown("MainPanel"));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, MenuPanelTest,
                         testing::Values(PanelCase{"LevelSelectionButton", "LevelSelectionPanel"},
                                         PanelCase{"ShopButton", "ShopPanel"},
                                         PanelCase{"LeaderboardButton", "LeaderboardPanel"},
                                         PanelCase{"NameButton", "NamePanel"}));

TEST_F(MainMenuTest, TheKeysMoveAHighlightOverThePanelOnTopAndReturnPressesIt) {
  Answered();
  EXPECT_EQ(Highlighted(), "") << "nothing lit before a key moves";
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "StoryModeButton");
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "ChallengeModeButton");
  // The first step returns to StoryModeButton, the first in the order; the second wraps round to
  // the last.
  Key(MenuNavigation::kPrevious);
  Key(MenuNavigation::kPrevious);
  EXPECT_EQ(Highlighted(), "Promo AnotherGame") << "round to the last";
  // Four steps from the last button: StoryModeButton, ChallengeModeButton, one more, then
  // ShopButton.
  Key(MenuNavigation::kNext);
  Key(MenuNavigation::kNext);
  Key(MenuNavigation::kNext);
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "ShopButton");

  Key(MenuNavigation::kSubmit);
  ASSERT_TRUE(Shown("ShopPanel"));
  EXPECT_EQ(Highlighted(), "") << "the main panel's highlight went with it";
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "PreviousCharacter") << "only the panel on top listens";
  Key(MenuNavigation::kNext);
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "SelectCharacter") << "the hidden Unlock button is passed over";
  // Steps back from SelectCharacter to the arrow between it and PreviousCharacter, which is the
  // one that shows Nova.
  Key(MenuNavigation::kPrevious);
  Key(MenuNavigation::kSubmit);
  // Key has already run a frame; this one gives the shop time to read the input its arrow pressed.
  Tick();
  EXPECT_EQ(Text("ShopPanel/Shop/Name"), "Nova") << "the highlighted arrow browsed";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// Return is the menus' "MenuSubmit" and the shop's "SelectCharacter" at once: with a button lit it
// presses that button and nothing else, on every panel; with none lit the screen has it.
TEST_F(MainMenuTest, ReturnPressesTheLitButtonAloneAndOtherwiseDoesTheScreensOwnAction) {
  Answered();
  const std::shared_ptr<CharacterData> characters = DataHolder::GetCharacterData();
  // The purse starts at 150, so this makes 1150, enough for Nova at 1000.
  DataHolder::GetEconomyData()->AddMoney(1000);
  Click("MainPanel/ShopButton");
  Tick();
  // PageDown browses from Rex to Nova and U buys the character shown.
  PressKey("PageDown");
  PressKey("U");
  ASSERT_FALSE(characters->Characters()[1].isLocked()) << "Nova bought";
  PressKey("Down");
  ASSERT_EQ(Highlighted(), "PreviousCharacter");
  PressKey("Return");
  Tick();
  EXPECT_EQ(Text("ShopPanel/Shop/Name"), "Rex") << "the lit arrow browsed back";
  EXPECT_EQ(characters->SelectedCharacterIndex(), 0)
      << "and Nova, shown when Return went down, was not chosen";

  // Nova is brought up again, then the shop is closed and reopened to drop the highlight. Nova is
  // still the one shown, so the unlit Return selects index 1.
  PressKey("PageDown");
  PressKey("Escape");
  ASSERT_FALSE(Shown("ShopPanel"));
  Click("MainPanel/ShopButton");
  Tick();
  PressKey("Return");
  EXPECT_EQ(characters->SelectedCharacterIndex(), 1) << "nothing lit: the shop's Return selects";

  PressKey("Escape");
  Click("MainPanel/NameButton");
  Tick();
  PressKey("Down");
  ASSERT_EQ(Highlighted(), "BackButton");
  PressKey("Return");
  EXPECT_FALSE(Shown("NamePanel"));
  EXPECT_TRUE(Shown("MainPanel"));

  Click("MainPanel/LevelSelectionButton");
  Tick();
  PressKey("Down");
  ASSERT_EQ(Highlighted(), "LoadSelectedLevel");
  PressKey("Return");
  // A few frames let the requested scene become the active one.
  Tick(4);
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "1");
  // Return started the level without touching the character choice, which is still Nova.
  EXPECT_EQ(characters->SelectedCharacterIndex(), 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

// Answered is left out on purpose here, because the question itself is under test.
TEST_F(MainMenuTest, TheConsentQuestionOnTopTakesTheKeysFirst) {
  ASSERT_TRUE(Shown("ConsentPanel")) << "a first start asks";
  Key(MenuNavigation::kNext);
  EXPECT_EQ(Highlighted(), "Accept");
  Key(MenuNavigation::kSubmit);
  EXPECT_FALSE(Shown("ConsentPanel"));
  EXPECT_EQ(Highlighted(), "") << "the main panel under it did not move";
}

TEST_F(MainMenuTest, TheShopAndLevelScreensButtonsPressTheirNamedInputs) {
  Answered();
  Click("MainPanel/ShopButton");
  Tick();
  EXPECT_TRUE(Shown("ShopPanel/Shop/SelectCharacter"));
  EXPECT_FALSE(Shown("ShopPanel/Shop/UnlockCharacter"));
  Click("ShopPanel/Shop/NextCharacter");
  Tick();
  EXPECT_EQ(Text("ShopPanel/Shop/Name"), "Nova");
  EXPECT_EQ(Text("ShopPanel/Shop/Price"), "1000");
  EXPECT_FALSE(Shown("ShopPanel/Shop/Health/UpgradeHealth")) << "locked: no upgrades";
  // The money runs 150 + 1000 = 1150, less 1000 for Nova leaves 150, and the health upgrade at 30
  // leaves 120.
  DataHolder::GetEconomyData()->AddMoney(1000);
  Click("ShopPanel/Shop/UnlockCharacter");
  Tick();
  EXPECT_EQ(Text("ShopPanel/Shop/Money"), "150");
  EXPECT_TRUE(Shown("ShopPanel/Shop/Health/UpgradeHealth"));
  Click("ShopPanel/Shop/Health/UpgradeHealth");
  Tick();
  EXPECT_EQ(Text("ShopPanel/Shop/Money"), "120");
  EXPECT_NE(world().FindAll<Turntable>().size(), 0u);

  // No frame runs between these clicks, so Back has to bring the main panel back at once.
  Click("ShopPanel/BackButton");
  Click("MainPanel/LevelSelectionButton");
  Tick();
  EXPECT_FALSE(Shown("LevelSelectionPanel/LevelSelection/NextLevel")) << "fresh: nothing after the first";
  Click("LevelSelectionPanel/LevelSelection/LoadSelectedLevel");
  Tick(4);
  EXPECT_EQ(world().Get<engine::Scenes>().activeSceneName(), "1");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(MainMenuTest, TheLeaderboardAndTheNameScreenTalkToTheBackendOnceLoggedIn) {
  Answered();
  // Last gives the index of the latest call of that name and a negative number if there was none,
  // so it is checked before the cast to size_t.
  ASSERT_GE(backend().Last("LoginWithAndroidDeviceID"), 0) << "the menu logs in by itself";
  // A call stays unanswered until the test answers it. The login has to succeed before the
  // leaderboard is opened, as the board is asked for only once logged in.
  backend().Succeed(static_cast<size_t>(backend().Last("LoginWithAndroidDeviceID")),
                    {{"SessionTicket", "ticket"}, {"PlayFabId", "ME"}});
  Tick();
  Click("MainPanel/LeaderboardButton");
  Tick();
  const int board = backend().Last("GetLeaderboard");
  ASSERT_GE(board, 0);
  // Positions count from 0 and the rows on screen from 1, so position 0 lands in "Name 1" and
  // "Score 1".
  backend().Succeed(static_cast<size_t>(board),
                    {{"Leaderboard", {{{"DisplayName", "Ace"}, {"StatValue", 42}, {"Position", 0}}}}});
  Tick();
  EXPECT_EQ(Text("LeaderboardPanel/Leaderboard/Rows/Name 1"), "Ace");
  EXPECT_EQ(Text("LeaderboardPanel/Leaderboard/Rows/Score 1"), "42");

  Click("LeaderboardPanel/BackButton");
  Click("MainPanel/NameButton");
  Tick();
  // Ends the edit with "Zed" as its text, which sends the rename without typing key by key.
  At("NamePanel/Name Screen/Name Field").GetComponent<engine::InputField>()->EndEdit("Zed");
  Tick();
  const int rename = backend().Last("UpdateUserTitleDisplayName");
  ASSERT_GE(rename, 0);
  // The request is checked before it is answered; the screen's current name is read only after the
  // answer.
  EXPECT_EQ(backend().calls()[static_cast<size_t>(rename)].request["DisplayName"], "Zed");
  backend().Succeed(static_cast<size_t>(rename), {{"DisplayName", "Zed"}});
  Tick();
  EXPECT_EQ(Text("NamePanel/Name Screen/Current Name"), "Zed");
}

}  // namespace
