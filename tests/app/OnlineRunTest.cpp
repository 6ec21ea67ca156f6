#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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

// The game as the program sets it up, in this process: settings, the bundled backend it starts
// itself, the world over the shipped content, the online check scene.
class OnlineRunTest : public testing::Test {
 protected:
  void Start() {
    std::string error;
    const char* argv[] = {"skirmish"};
    const std::optional<app::CommandLine> line = app::CommandLine::Parse(1, argv, error);
    settings = app::Game::ReadSettings(folder.path());
    server = app::BundledBackend::Configure(settings, *line, folder.path());
    ASSERT_TRUE(server);
    engine::World::Options options;
    options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
    options.dataDir = folder.path();
    world = std::make_unique<engine::World>(options);
    world->ReplaceSubsystem<engine::Settings>(settings);
    RegisterGameTypes(world->Get<engine::TypeRegistry>());
    ASSERT_NE(world->Get<engine::Scenes>().LoadSceneNow("OnlineCheck"), nullptr);
  }
  void TearDown() override {
    world.reset();
    server.reset();
    EXPECT_TRUE(engine::StaticEvents::AllEmpty());
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  }

  bool TickUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  template <class T>
  T& Find() {
    return *world->FindFirst<T>();
  }
  engine::Text& TextOf(const std::string& name) {
    for (engine::Text* text : world->FindAll<engine::Text>())
      if (text->sceneObject().name() == name) return *text;
    ADD_FAILURE() << "no text " << name;
    return *world->FindFirst<engine::Text>();
  }

  engine::Log::Capture log;
  TempDir folder;
  engine::Settings settings;
  std::unique_ptr<backend::Server> server;
  std::unique_ptr<engine::World> world;
};

TEST_F(OnlineRunTest, TheGameLogsInToItsOwnBackendAndItsBoardsShowASubmittedScore) {
  Start();
  ASSERT_TRUE(TickUntil([] { return PlayFabManager::isLoggedIn; }));
  engine::Preferences& preferences = world->Get<engine::Preferences>();
  ASSERT_TRUE(TickUntil([&] { return preferences.HasKey("username"); }))
      << "the login-time name was confirmed";
  const std::string name = preferences.GetString("username");
  EXPECT_EQ(name.rfind("Player_", 0), 0u);

  PlayFabManager::Instance().SubmitScoreRequest(42, "highscore");
  ASSERT_TRUE(TickUntil([&] { return log.Contains("UpdatePlayerStatisticsResult {}"); }));
  // A confirmed name refreshes both displays: the name screen gives one.
  Find<engine::InputField>().EndEdit("Ace of Bolts");
  ASSERT_TRUE(TickUntil([&] { return TextOf("Score 1").text() == "42" && TextOf("Kills").text() == "42"; }));
  EXPECT_EQ(TextOf("Name 1").text(), "Ace of Bolts");
  EXPECT_EQ(TextOf("Score 2").text(), "---");
  EXPECT_EQ(TextOf("Rank").text(), "1");
  EXPECT_EQ(TextOf("Name").text(), "Ace of Bolts");
  EXPECT_EQ(TextOf("Placeholder").text(), "Ace of Bolts");
  EXPECT_EQ(preferences.GetString("username"), "Ace of Bolts");
}

TEST_F(OnlineRunTest, AnOutsideBackendInTheSettingsOrOnTheCommandLineStartsNoBundledOne) {
  engine::Settings named;
  named.Set("titleId", std::string("ABC123"));
  std::string error;
  const char* bare[] = {"skirmish"};
  EXPECT_EQ(app::BundledBackend::Configure(named, *app::CommandLine::Parse(1, bare, error), folder.path()),
            nullptr);
  engine::Settings empty;
  const char* flagged[] = {"skirmish", "--backend", "https://backend.example.test"};
  EXPECT_EQ(app::BundledBackend::Configure(empty, *app::CommandLine::Parse(3, flagged, error), folder.path()),
            nullptr);
  EXPECT_EQ(empty.GetString("backendUrl"), "https://backend.example.test");
}

}  // namespace
