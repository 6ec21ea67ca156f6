// The shipped game's screens clicked as a window takes clicks (SDL's offscreen driver, the back end's
// painter): over a modal screen, a click or a finger's tap where a button of the screen beneath lies
// never reaches it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/Scenes.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UIElement.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "services/mediation/LocalNetwork.hpp"
#include "services/mediation/Mediation.hpp"
#include "support/CaseName.hpp"

namespace {

namespace ads = Harrowdale::HeyzapMediation;
using mediation::AdKind;

class WindowedGame : public GameTest {
 public:
  void SetUp() override {
    platform::SdlBackend::Options options;
    options.hidden = true;
    options.audio = false;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(world().ReplaceSubsystem<platform::SdlBackend>(world()).Start(options, error)) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    world().Get<touch::InputState>();
  }

  void Frames(int count = 1) { Tick(count); }
  engine::World& World() { return world(); }
  void Load(const char* scene) {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick(2);
  }
  // The menu, its ad question answered, once the ad network has fetched its ads.
  void Menu() {
    Load("MainMenu");
    ClickOn("ConsentPanel/Decline");
    world().RunFor(2.0f);
  }
  engine::SceneObject& Object(std::string_view path) { return leveltest::Find(world(), path); }
  // A click as a person makes one, at the centre of the object's element: over it, down in one
  // frame, up in the next. With `fingers` on, a finger's tap instead, with nothing of the mouse.
  bool fingers = false;
  void ClickOn(std::string_view path) { ClickOn(*Object(path).GetComponent<engine::UIElement>()); }
  void ClickOn(const engine::UIElement& element) {
    const glm::vec2 at = element.ScreenRect(glm::vec2(world().Get<engine::Screen>().size())).center();
    if (fingers) {
      Finger(SDL_FINGERDOWN, at);
      Tick();
      Finger(SDL_FINGERUP, at);
      Tick(2);
      return;
    }
    Mouse(SDL_MOUSEMOTION, at);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Tick();
    Mouse(SDL_MOUSEBUTTONUP, at);
    Tick(2);
  }
  ads::HouseAdView& View() {
    return *ads::HeyzapSingleton::Instance().sceneObject().GetComponentInChildren<ads::HouseAdView>();
  }
  void WaitForAd(AdKind kind, const char* tag) {
    auto& network = *world().Get<mediation::Mediation>().localNetwork();
    for (int i = 0; i < 300 && !network.IsAvailable(kind, tag); ++i)
      Tick();
  }
  std::string Active() { return world().Get<engine::Scenes>().activeSceneName(); }

  // A touch's copy as a mouse click, as a platform may make one.
  static void MouseFromTouch(glm::vec2 at) {
    for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event = MouseEvent(type, at);
      event.motion.which = SDL_TOUCH_MOUSEID;
      if (type != SDL_MOUSEMOTION) event.button.which = SDL_TOUCH_MOUSEID;
      SDL_PushEvent(&event);
    }
  }

 private:
  void Finger(Uint32 type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 7;
    const glm::vec2 screen(world().Get<engine::Screen>().size());
    event.tfinger.x = at.x / screen.x;
    event.tfinger.y = at.y / screen.y;
    event.tfinger.pressure = 1.0f;
    SDL_PushEvent(&event);
  }
  static void Mouse(Uint32 type, glm::vec2 at) {
    SDL_Event event = MouseEvent(type, at);
    SDL_PushEvent(&event);
  }
  static SDL_Event MouseEvent(Uint32 type, glm::vec2 at) {
    SDL_Event event{};
    event.type = type;
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = x;
      event.motion.y = y;
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = x;
      event.button.y = y;
    }
    return event;
  }
};

struct ModalCase {
  const char* name;
  // Brings the modal screen up.
  std::function<void(WindowedGame&)> bringUp;
  // A button of the screen beneath, clicked where it lies.
  const char* beneath;
  // Whether what that button does has not happened.
  std::function<bool(WindowedGame&)> untouched;
};

class ModalClicksTest : public WindowedGame, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalClicksTest, AClickOverTheModalScreenNeverReachesTheButtonBeneath) {
  GetParam().bringUp(*this);
  ClickOn(GetParam().beneath);
  Frames(60);  // time for a load it might have started
  EXPECT_TRUE(GetParam().untouched(*this));
}

TEST_P(ModalClicksTest, AFingersTapOverTheModalScreenNeverReachesTheButtonBeneath) {
  fingers = true;
  GetParam().bringUp(*this);
  ClickOn(GetParam().beneath);
  Frames(60);
  EXPECT_TRUE(GetParam().untouched(*this));
}

bool StillInTheMenu(WindowedGame& game) {
  return game.Active() == "MainMenu" && !game.Object("LoadingPanel").activeSelf();
}

INSTANTIATE_TEST_SUITE_P(
    Modal, ModalClicksTest,
    testing::Values(ModalCase{"AdQuestionOverTheShopButton",
                              [](WindowedGame& game) { game.Load("MainMenu"); }, "ShopButton",
                              [](WindowedGame& game) { return !game.Object("ShopPanel").activeSelf(); }},
                    ModalCase{"AdQuestionOverStory", [](WindowedGame& game) { game.Load("MainMenu"); },
                              "StoryModeButton", StillInTheMenu},
                    ModalCase{"RewardedAdOverChallenge",
                              [](WindowedGame& game) {
                                game.Menu();
                                game.WaitForAd(AdKind::Rewarded, "free-currency");
                                game.ClickOn("Reward Ad");
                                ASSERT_TRUE(game.View().showingAd());
                              },
                              "ChallengeModeButton", StillInTheMenu},
                    ModalCase{"InterstitialOverPlay",
                              [](WindowedGame& game) {
                                game.Menu();
                                game.ClickOn("LevelSelectionButton");
                                ASSERT_TRUE(game.View().showingAd());
                              },
                              "LoadSelectedLevel", StillInTheMenu},
                    ModalCase{"GameOverVideoOverRestart",
                              [](WindowedGame& game) {
                                game.Menu();
                                game.WaitForAd(AdKind::Video, "GameOver");
                                game.Load("ChallengeMode");
                                game.World().FindFirst<KX_CharacterHealth>()->Deal(100000.0f);
                                game.Frames(2);
                                ASSERT_TRUE(game.View().showingAd());
                              },
                              "GameOverPanel/RestartLevelButton",
                              [](WindowedGame& game) {
                                return game.Active() == "ChallengeMode" &&
                                       LevelManager::Instance().currentState == LevelStates::GameOver &&
                                       game.World().FindFirst<KX_CharacterHealth>()->IsDead();
                              }}),
    CaseName());

// With the close offered, the same pointer path closes the ad, and the screen beneath takes clicks
// again.
TEST_F(WindowedGame, TheAdsCloseTakesTheClickAndThenTheScreenBeneathDoes) {
  Menu();
  ClickOn("LevelSelectionButton");
  ASSERT_TRUE(View().showingAd());
  World().RunFor(2.5f);
  ASSERT_TRUE(View().closeButton()->isActiveAndEnabled());
  ClickOn(*View().closeButton());
  EXPECT_FALSE(View().showingAd());
  ClickOn("LoadSelectedLevel");
  Frames(3);
  EXPECT_EQ(Active(), "1");
}

// A phone's screens are worked by fingers alone: a tap presses a button, and the mouse clicks a platform
// may make up from touches press nothing.
TEST_F(WindowedGame, FingersAloneWorkTheMenusAndTheMouseMadeFromTouchesIsIgnored) {
  fingers = true;
  Menu();
  const engine::UIElement& shop = *Object("ShopButton").GetComponent<engine::UIElement>();
  MouseFromTouch(shop.ScreenRect(glm::vec2(World().Get<engine::Screen>().size())).center());
  Frames(3);
  EXPECT_FALSE(Object("ShopPanel").activeSelf());
  ClickOn(shop);
  EXPECT_TRUE(Object("ShopPanel").activeSelf());
}

}  // namespace
