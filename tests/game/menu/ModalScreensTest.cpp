// Modal screens (the ad question, the ads, the pause and end screens, the name screen) own the
// input: the pointer is free under them, Escape answers them, keys do nothing beneath them, the
// on-screen controls hide, and a full-screen ad holds the game still.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/Scenes.hpp"
#include "engine/input/DeviceEvent.hpp"
#include "engine/input/InputDevices.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/touch/InputRig.hpp"
#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"
#include "support/CaseName.hpp"

namespace {

namespace ads = Harrowdale::HeyzapMediation;
using mediation::AdKind;

// The helpers are public because the cases below are lambdas outside the class and can reach the
// fixture only through its public members.
class ModalScreensTest : public GameTest {
 public:
  // Asks for the input state before a scene loads, so that it takes in device events from the
  // start.
  ModalScreensTest() { world().Get<touch::InputState>(); }

  // Gives the cases a public way to run frames; World does the same for the world.
  void Frames(int count = 1) { Tick(count); }
  void Load(const char* scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick(2);
  }
  // The menu with its ad question answered, once the network has fetched its ads.
  void Menu() {
    Load("MainMenu");
    leveltest::Find(world(), "ConsentPanel/Decline").GetComponent<engine::Button>()->Click();
    world().RunFor(2.0f);
  }
  void Click(std::string_view path) {
    ASSERT_TRUE(leveltest::Find(world(), path).GetComponent<engine::Button>()->Click()) << path;
    Tick(2);
  }
  mediation::LocalNetwork& Network() { return *world().Get<mediation::Mediation>().localNetwork(); }
  ads::HouseAdView& View() {
    return *ads::HeyzapSingleton::Instance().sceneObject().GetComponentInChildren<ads::HouseAdView>();
  }
  // A full-screen ad over whatever is up, as a placement would ask for it.
  void ShowAd(AdKind kind, const char* tag) {
    // Called for its effect: the singleton has to exist before its network is asked for ads.
    ads::HeyzapSingleton::Instance();
    // Waits until the ad is there, for at most 200 frames, so an ad that never arrives ends in a
    // failed check and not in an endless loop.
    for (int i = 0; i < 200 && !Network().IsAvailable(kind, tag); ++i)
      Tick();
    // Asks the network directly, so the ad comes up without a menu or level event to trigger it.
    Network().Show(kind, {tag});
    Tick();
    ASSERT_TRUE(View().showingAd());
  }
  void KillThePlayer() {
    // Far more damage than the player's health, dealt the way a hit is, so that the death brings
    // up the end screen.
    world().FindFirst<KX_CharacterHealth>()->Deal(100000.0f);
    Tick();
  }
  engine::World& World() { return world(); }
  std::string Active() { return world().Get<engine::Scenes>().activeSceneName(); }
  LevelStates State() { return LevelManager::Instance().currentState; }
  bool ControlsShown() {
    const auto* rig = world().FindFirst<touch::InputRig>();
    // A scene without a rig counts as showing no controls.
    return rig != nullptr && rig->isActiveAndEnabled();
  }
  // Stands in for the window telling the game that the cursor is now locked or free.
  void ReportCursor(bool locked) {
    engine::DeviceEvent event;
    event.kind = engine::DeviceEvent::Kind::CursorLocked;
    event.locked = locked;
    world().Get<engine::InputDevices>().Report(event);
  }
};

// The name labels the test case; bringUp has to leave its modal screen on top when it returns.
struct ModalCase {
  const char* name;
  std::function<void(ModalScreensTest&)> bringUp;
};

class EveryModalScreen : public ModalScreensTest, public testing::WithParamInterface<ModalCase> {};

// The cursor locked for mouse look is let go as soon as a modal screen is up, so the player can
// point at its buttons.
TEST_P(EveryModalScreen, FreesThePointerAndHidesTheControls) {
  GetParam().bringUp(*this);
  // Taking the request clears whatever loading the scene left behind, so the one read below was
  // made after the lock was reported.
  world().Get<engine::InputDevices>().TakeCursorLockRequest();
  ReportCursor(true);
  Tick(2);
  // False is a request to let the cursor go; an empty optional would mean nothing was asked, and
  // true would ask for a lock.
  EXPECT_EQ(world().Get<engine::InputDevices>().TakeCursorLockRequest(), std::optional<bool>(false));
  EXPECT_FALSE(ControlsShown());
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modal, EveryModalScreen,
    testing::Values(ModalCase{"AdQuestion", [](ModalScreensTest& test) { test.Load("MainMenu"); }},
                    ModalCase{"NameEntry",
                              [](ModalScreensTest& test) {
                                test.Menu();
                                test.Click("NameButton");
                              }},
                    ModalCase{"Pause",
                              [](ModalScreensTest& test) {
                                test.Load("ChallengeMode");
                                LevelManager::Instance().ChangeState(LevelStates::Pause);
                              }},
                    ModalCase{"GameOver",
                              [](ModalScreensTest& test) {
                                test.Load("ChallengeMode");
                                test.KillThePlayer();
                              }},
                    ModalCase{"Win",
                              [](ModalScreensTest& test) {
                                test.Load("1");
                                // The order matters: the intro must end before the fight, and the
                                // boss must be created before its health can be dealt damage. The
                                // last frame lets the win screen come up.
                                test.World().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
                                StoryMode::Instance().CreateBoss();
                                StoryMode::Instance().bossHealth->Deal(100000.0f);
                                test.Frames();
                              }},
                    ModalCase{"AdOverPlay",
                              [](ModalScreensTest& test) {
                                test.Load("ChallengeMode");
                                test.ShowAd(AdKind::Interstitial, "Pause");
                              }}),
    CaseName());

TEST_F(ModalScreensTest, EscapeAnswersTheScreenOnTop) {
  Load("MainMenu");
  PressKey("Escape");
  EXPECT_TRUE(ads::HeyzapSingleton::Instance().heyzapData->HasConsentAnswer()) << "the question is answered";
  EXPECT_FALSE(ads::HeyzapSingleton::Instance().heyzapData->GDPR_Consent()) << "as no";
  EXPECT_FALSE(leveltest::Find(world(), "ConsentPanel").activeSelf());

  Load("ChallengeMode");  // too soon for the network to have its ads: no ad comes between
  PressKey("Escape");
  // A press that both paused and resumed would leave the state at GamePlay here.
  EXPECT_EQ(State(), LevelStates::Pause) << "the key that paused does not resume at once";
  PressKey("Escape");
  EXPECT_EQ(State(), LevelStates::GamePlay);

  KillThePlayer();
  // An ad on top would take the Escape meant for the game-over screen.
  ASSERT_FALSE(View().showingAd());
  PressKey("Escape");
  Tick(2);
  EXPECT_EQ(Active(), "MainMenu") << "back from the game-over screen";
}

// The interstitial that opens with the level screen covers it: the level keys do nothing until it
// is closed.
TEST_F(ModalScreensTest, KeysDoNothingBeneathAnAd) {
  Menu();
  Click("LevelSelectionButton");
  ASSERT_TRUE(View().showingAd());
  // These keys must be lost under the ad. The L pressed at the end, with the ad gone, does start
  // level 1, which shows the key itself works.
  PressKey("L");
  PressKey("]");
  PressKey("Escape");
  Tick(3);
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_TRUE(View().showingAd()) << "Escape does nothing before the close shows";
  // Time enough for the ad's close to show; from then on Escape can answer it.
  world().RunFor(2.5f);
  PressKey("Escape");
  ASSERT_FALSE(View().showingAd());
  // One Escape closes one screen: the ad goes, the level panel beneath is left alone.
  EXPECT_TRUE(leveltest::Find(world(), "LevelSelectionPanel").activeSelf()) << "the screen under it stays";
  PressKey("L");
  Tick(3);
  EXPECT_EQ(Active(), "1");
}

TEST_F(ModalScreensTest, AFullScreenAdHoldsTheGameStillAndGivesBackTheScaleItFound) {
  Load("ChallengeMode");
  ShowAd(AdKind::Interstitial, "Pause");
  // Game time, which stands still at scale 0, while RunFor still carries the ad towards its close.
  const double before = world().time().time();
  EXPECT_EQ(world().time().timeScale(), 0.0f);
  const float health = world().FindFirst<KX_CharacterHealth>()->Health;
  world().RunFor(1.0f);
  EXPECT_EQ(world().FindFirst<KX_CharacterHealth>()->Health, health);
  world().RunFor(1.5f);
  View().closeButton()->Click();
  Tick();
  EXPECT_EQ(world().time().timeScale(), 1.0f);
  // About 2.5 seconds were run under the ad, so the small limit leaves room for the frame after
  // the close but not for a game that kept running.
  EXPECT_LT(world().time().time() - before, 0.05) << "game time stood still under the ad";

  LevelManager::Instance().ChangeState(LevelStates::Pause);
  Tick(2);
  // The pause may bring up an ad of its own. Either way the scale has to end at 0: an ad that
  // found the game paused must give back 0, not 1.
  if (View().showingAd()) {
    world().RunFor(2.5f);
    View().closeButton()->Click();
    Tick();
  }
  EXPECT_EQ(world().time().timeScale(), 0.0f) << "paused as the ad found it";
}

TEST_F(ModalScreensTest, TheTouchControlsShowOnlyInPlay) {
  Load("1");
  EXPECT_FALSE(ControlsShown()) << "intro cutscene";
  // Ending the intro by hand starts play without running the cutscene through.
  world().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
  Tick();
  EXPECT_TRUE(ControlsShown());
  LevelManager::Instance().ChangeState(LevelStates::Pause);
  Tick();
  EXPECT_FALSE(ControlsShown());
  // Resuming must bring the controls back, so hiding them under the pause screen is not final.
  LevelManager::Instance().ChangeState(LevelStates::GamePlay);
  Tick();
  EXPECT_TRUE(ControlsShown());
}

}  // namespace
