/*
 * Plays the game's online code against a real backend started for the run, with the check scene's
 * texts showing the outcome. Start brings up the program's world and loads the scene; after that
 * nothing moves unless the test ticks the world, so requests are followed by TickUntil, which runs
 * frames until a condition holds. The tests cover a score's way to the boards, a login made before
 * the backend is up, and the settings under which no bundled backend is started.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "app/ProgramWorld.hpp"
#include "app/skirmish/BundledBackend.hpp"
#include "app/skirmish/Game.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/online/Leaderboard.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/ThisGame/online/PlayerStats.hpp"
#include "support/TempDir.hpp"

namespace {

// The online check scene in a run of the program.
class OnlineRunTest : public ProgramWorld {
 protected:
  // The starter is a parameter so that a test can delay the backend; by default it is the real
  // server's own.
  void Start(app::BundledBackend::Starter startBackend = backend::Server::Start) {
    ProgramWorld::Start(std::move(startBackend));
    ASSERT_NE(world->Get<engine::Scenes>().LoadSceneNow("OnlineCheck"), nullptr);
  }
  template <class T>
  T& Find() {
    // The loaded scene must hold a T, as the result is dereferenced unchecked.
    return *world->FindFirst<T>();
  }
  engine::Text& TextOf(const std::string& name) {
    for (engine::Text* text : world->FindAll<engine::Text>())
      if (text->sceneObject().name() == name) return *text;
    // The failure is recorded without ending the test, and since a reference must be returned,
    // some other text stands in for the missing one.
    ADD_FAILURE() << "no text " << name;
    return *world->FindFirst<engine::Text>();
  }
};

TEST_F(OnlineRunTest, TheGameLogsInToItsOwnBackendAndItsBoardsShowASubmittedScore) {
  Start();
  ASSERT_TRUE(TickUntil([] { return PlayFabManager::isLoggedIn; }));
  engine::Preferences& preferences = world->Get<engine::Preferences>();
  // Logging in is not the end of it: the name is stored later, after a further answer from the
  // backend.
  ASSERT_TRUE(TickUntil([&] { return preferences.HasKey("username"); }))
      << "the login-time name was confirmed";
  const std::string name = preferences.GetString("username");
  EXPECT_EQ(name.rfind("Player_", 0), 0u);

  PlayFabManager::Instance().SubmitScoreRequest(42, "highscore");
  // The score must be accepted before the name is changed, because the new name's refresh is what
  // fetches the boards; fetched earlier, they could lack the 42.
  ASSERT_TRUE(TickUntil([&] { return log.Contains("UpdatePlayerStatisticsResult {}"); }));
  // A confirmed name refreshes both displays: the name screen gives one.
  Find<engine::InputField>().EndEdit("Ace of Bolts");
  // The two displays are filled by separate requests, so the wait is for both.
  ASSERT_TRUE(TickUntil([&] { return TextOf("Score 1").text() == "42" && TextOf("Kills").text() == "42"; }));
  EXPECT_EQ(TextOf("Name 1").text(), "Ace of Bolts");
  // A row without an entry keeps its dashes; the board has one player.
  EXPECT_EQ(TextOf("Score 2").text(), "---");
  EXPECT_EQ(TextOf("Rank").text(), "1");
  EXPECT_EQ(TextOf("Name").text(), "Ace of Bolts");
  EXPECT_EQ(TextOf("Placeholder").text(), "Ace of Bolts");
  EXPECT_EQ(preferences.GetString("username"), "Ace of Bolts");
}

// The backend still starting when the scene is asked for: the scene loads and its frames run, and its
// login waits as it would over a slow network, answered once the backend is up.
TEST_F(OnlineRunTest, ASceneAskedForBeforeTheBackendIsUpLoadsAndItsLoginIsAnsweredOnceItIs) {
  // Holds the backend's start back until the test opens it. Copies of `opened` share one state, so
  // the starter can wait on its own copy while the test keeps the promise.
  struct Gate {
    std::promise<void> promise;
    std::shared_future<void> opened = promise.get_future().share();
    bool open = false;
    void Open() {
      // A promise can be set only once and throws the second time, and Open runs again from the
      // destructor.
      if (!open) promise.set_value();
      open = true;
    }
    ~Gate() { Open(); }  // never leaves the backend's thread waiting
  } gate;
  Start([opened = gate.opened](backend::Server::Options options, std::string& error) {
    opened.wait();
    return backend::Server::Start(std::move(options), error);
  });
  EXPECT_EQ(world->Get<engine::Scenes>().activeSceneName(), "OnlineCheck");
  // Half a second of game time, in which a login that did not wait for the backend would show.
  for (int frame = 0; frame < 30; ++frame)
    world->Tick(1.0f / 60);
  EXPECT_FALSE(PlayFabManager::isLoggedIn) << "no answer before the backend is up";
  EXPECT_FALSE(log.Contains("backend: the bundled backend answers on"));
  gate.Open();
  ASSERT_TRUE(TickUntil([] { return PlayFabManager::isLoggedIn; }));
  EXPECT_TRUE(log.Contains("backend: the bundled backend answers on http://127.0.0.1:"));
}

TEST_F(OnlineRunTest, AnOutsideBackendInTheSettingsOrOnTheCommandLineStartsNoBundledOne) {
  engine::Settings named;
  named.Set("titleId", std::string("ABC123"));
  std::string error;
  const char* bare[] = {"skirmish"};
  // A title id in the settings is enough to count as an outside backend, even with no address
  // beside it.
  EXPECT_EQ(app::BundledBackend::Configure(named, *app::CommandLine::Parse(1, bare, error), folder.path()),
            nullptr);
  engine::Settings empty;
  const char* flagged[] = {"skirmish", "--backend", "https://backend.example.test"};
  // The flag's address is written into the settings, where the checks below read it back, and a
  // title id is filled in because these settings had none.
  EXPECT_EQ(app::BundledBackend::Configure(empty, *app::CommandLine::Parse(3, flagged, error), folder.path()),
            nullptr);
  EXPECT_EQ(empty.GetString("backendUrl"), "https://backend.example.test");
  EXPECT_EQ(empty.GetString("titleId"), "SKIRMISHLOCAL")
      << "what skirmish-backend serves unless told otherwise";
  EXPECT_EQ(named.GetString("titleId"), "ABC123");
  EXPECT_FALSE(named.GetString("backendUrl")) << "a hosted title keeps its own address";
}

}  // namespace
