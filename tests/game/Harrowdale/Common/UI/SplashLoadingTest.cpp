/*
 * Runs the shipped splash scene frame by frame and checks which screen shows, what the progress
 * display reads and which scene is active. A test loads the scene, changes the component's
 * settings while no frame has run yet, then ticks; settings changed after the first tick could
 * come too late, since a load may start in that frame. The frame counts are part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/Harrowdale/Common/UI/SplashLoading.hpp"
#include "game/level/LevelTestKit.hpp"
#include "support/CaseName.hpp"

namespace {

using Harrowdale::Common::SceneLoadingManager;
using Harrowdale::Common::UI::SkipScreen;
using Harrowdale::Common::UI::SplashLoading;
using leveltest::Find;

// The shipped first scene, with its settings changed before its first frame.
class SplashLoadingTest : public GameTest {
 protected:
  SplashLoading& Load() {
    // EXPECT rather than ASSERT, because ASSERT returns from the function and needs it to be void.
    EXPECT_NE(world().Get<engine::Scenes>().LoadSceneNow("Splash"), nullptr);
    return *world().FindFirst<SplashLoading>();
  }
  // Reads the object's own switch and ignores its parents, unlike activeInHierarchy.
  bool splash() { return Find(world(), "SplashUI").activeSelf(); }
  bool loading() { return Find(world(), "LoadingUI").activeSelf(); }
  std::string active() { return world().Get<engine::Scenes>().activeSceneName(); }
};

// The shipped splash: the studio and the title over the bar of the menu's load, which starts at once.
TEST_F(SplashLoadingTest, TheShippedSplashShowsTheLoadOfTheMenuAndTheMenuComesOnceLoaded) {
  Load();
  Tick();
  EXPECT_TRUE(splash());
  EXPECT_FALSE(loading());
  EXPECT_TRUE(Find(world(), "ProgressBar").activeInHierarchy()) << "on the splash";
  Tick(3);
  EXPECT_EQ(active(), "MainMenu");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(SplashLoadingTest, TheSplashStaysFiveSecondsThenTheLoadingScreenReadsZeroUntilTheLoadSteps) {
  SplashLoading& splashLoading = Load();
  splashLoading.skipScreen = SkipScreen::None;
  splashLoading.splashScreenTime = 5.0f;
  Tick();
  EXPECT_TRUE(splash());
  EXPECT_FALSE(loading());
  // A frame is 1/60 s, so 299 frames make about 4.98 s, just short of the limit; the single tick
  // that follows completes 300 frames, or 5 s.
  Tick(299);
  EXPECT_TRUE(splash());
  EXPECT_EQ(active(), "Splash");
  Tick();  // 5 s of game time after the first frame
  EXPECT_FALSE(splash());
  EXPECT_TRUE(loading());
  EXPECT_EQ(Find(world(), "ProgressText").GetComponent<engine::Text>()->text(), "0%");
  Tick(3);
  EXPECT_EQ(active(), "MainMenu");
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(SplashLoadingTest, TheBarAndTheFigureShowTheLoadingProgress) {
  Load().skipScreen = SkipScreen::LoadingScreen;
  Tick();
  // Written between two frames, so the next tick has to carry it to both displays. The slider
  // takes the percentage itself, 42 and not 0.42.
  SceneLoadingManager::Instance().loadingProgress = 42;  // as the manager's load routine writes it
  Tick();
  EXPECT_EQ(Find(world(), "ProgressText").GetComponent<engine::Text>()->text(), "42%");
  EXPECT_EQ(Find(world(), "ProgressBar").GetComponent<engine::Slider>()->value(), 42.0f);
}

// The skipped screen is the one left out, so skipping SplashScreen expects splash false and
// loading true.
struct SkipCase {
  const char* name;
  SkipScreen skip;
  bool splash, loading;  // shown during the load
};

class SkipScreenTest : public SplashLoadingTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipScreenTest, TheLoadStartsAtOnceWithTheScreensLeftIn) {
  Load().skipScreen = GetParam().skip;
  Tick();
  EXPECT_EQ(splash(), GetParam().splash);
  EXPECT_EQ(loading(), GetParam().loading);
  // Three frames in all, against the more than 300 needed when a five second splash is kept.
  Tick(2);
  EXPECT_EQ(active(), "MainMenu") << "no splash time";
}

INSTANTIATE_TEST_SUITE_P(Splash, SkipScreenTest,
                         testing::Values(SkipCase{"SplashScreen", SkipScreen::SplashScreen, false, true},
                                         SkipCase{"LoadingScreen", SkipScreen::LoadingScreen, true, false},
                                         SkipCase{"Both", SkipScreen::Both, false, false}),
                         CaseName());

TEST_F(SplashLoadingTest, WithoutTheMainMenuFlagTheNamedSceneLoadsAtOnce) {
  SplashLoading& splashLoading = Load();
  splashLoading.skipScreen = SkipScreen::Both;
  splashLoading.loadMainMenu = false;
  splashLoading.sceneNameToLoad = "ChallengeMode";
  Tick();
  EXPECT_EQ(active(), "ChallengeMode") << "at the end of the first frame";
  // The scene has changed while the manager's figure still reads 0, so this path shows no progress
  // on the way.
  EXPECT_EQ(SceneLoadingManager::Instance().LoadingProgress(), 0);
}

TEST_F(SplashLoadingTest, AMissingMainMenuIsLoggedAndTheScreenStays) {
  SceneLoadingManager::Instance().mainMenuSceneName = "Nowhere";  // the scene's own manager then steps aside
  Load().skipScreen = SkipScreen::SplashScreen;
  // Three frames are enough for an existing menu to come up in the skip cases above, so Splash
  // still being active means the load was given up, not that it is pending.
  Tick(3);
  EXPECT_EQ(active(), "Splash");
  EXPECT_TRUE(loading());
  EXPECT_EQ(log.texts(engine::Log::Level::Error),
            std::vector<std::string>{"SceneLoadingManager: Scene not available of name Nowhere"});
}

}  // namespace
