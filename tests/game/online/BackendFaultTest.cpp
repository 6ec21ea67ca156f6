// The game over its real backend client when the backend goes wrong: stopped in the middle of a call,
// slow, or answering with something cut short or no JSON at all. The game goes on every time, and
// nothing the backend did not confirm is taken as done.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/Settings.hpp"
#include "game/ThisGame/online/UnsentScores.hpp"
#include "game/online/OnlineTest.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/Backend.hpp"
#include "support/CaseName.hpp"
#include "support/ScriptedServer.hpp"

namespace {

using engine::Log;

const std::string kLoggedIn =
    R"({"code": 200, "status": "OK", "data": {"SessionTicket": "ticket", "PlayFabId": "0A1B2C3D4E5F6071"}})";
const std::string kNameTaken = R"({"code": 200, "status": "OK", "data": {"DisplayName": "Player_0a1b2c"}})";

class BackendFaultTest : public OnlineTest {
 protected:
  // The world's backend client, real, talking to `server` with a time limit.
  void Connect(const ScriptedServer& server, double timeoutSeconds = 2) {
    engine::Settings& settings = world().Get<engine::Settings>();
    settings.Set(playfab::Backend::kUrlSetting, server.address());
    settings.Set(playfab::Backend::kTitleIdSetting, std::string("TITLE"));
    settings.Set(playfab::Backend::kTimeoutSetting, timeoutSeconds);
    world().ReplaceSubsystem<playfab::Backend>(world());
  }
  // Runs frames until `done` holds; the server answers in real time meanwhile.
  bool TickUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Settled() { return world().Get<net::Http>().inFlight() == 0; }
};

TEST_F(BackendFaultTest, ABackendStoppedDuringTheLoginLeavesTheGameLoggedOutAndPlaying) {
  ScriptedServer server({ScriptedServer::HangUp()});
  Connect(server);
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  Manager();
  ASSERT_TRUE(TickUntil([&] { return !listener.heard.empty(); }));
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login false"});
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
  EXPECT_TRUE(log.Contains("0    ConnectionError"));
  const float before = world().time().time();
  Tick(60);
  EXPECT_NEAR(world().time().time() - before, 1.0f, 0.01f) << "the game plays on";
  EXPECT_EQ(server.requestCount(), 1u) << "no retry";
}

TEST_F(BackendFaultTest, AScoreTheBackendStoppedOnIsKeptForTheNextLoginNeverTakenAsDone) {
  ScriptedServer server({ScriptedServer::Answer(200, kLoggedIn), ScriptedServer::Answer(200, kNameTaken),
                         ScriptedServer::HangUp()});
  Connect(server);
  Manager();
  ASSERT_TRUE(TickUntil([&] { return PlayFabManager::isLoggedIn && Settled(); }));
  log.Clear();
  Manager().SubmitScoreRequest(42);
  ASSERT_TRUE(TickUntil([&] { return server.requestCount() == 3 && Settled(); }));
  EXPECT_NE(server.requests()[2].find(R"("Value":42)"), std::string::npos) << server.requests()[2];
  EXPECT_EQ(log.texts(Log::Level::Info),
            std::vector<std::string>{"The score 42 for highscore is kept to send at the next login"})
      << "no line claims the score was taken";
  ASSERT_EQ(log.texts(Log::Level::Warning).size(), 1u);
  EXPECT_TRUE(log.texts(Log::Level::Warning)[0].starts_with("UpdatePlayerStatistics failed: "));
  EXPECT_EQ(log.Count(Log::Level::Error), 0u);
  EXPECT_EQ(Preferences().GetString(UnsentScores::KEY), R"({"highscore":42})");
  EXPECT_TRUE(PlayFabManager::isLoggedIn) << "the game goes on logged in";
}

// A frame never waits for the backend: while an answer is held back the frames run on, and the
// client's time limit turns the silence into a connection error.
TEST_F(BackendFaultTest, ASlowBackendMeetsTheClientsTimeLimitWhileTheFramesRunOn) {
  ScriptedServer server({ScriptedServer::Held(200, kLoggedIn)});
  Connect(server, 1.0);
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  Manager();
  Tick(30);
  EXPECT_TRUE(listener.heard.empty()) << "half a second of frames ran before the time limit";
  EXPECT_NEAR(world().time().time(), 0.5f, 0.01f);
  ASSERT_TRUE(TickUntil([&] { return !listener.heard.empty(); }));
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login false"});
  EXPECT_TRUE(log.Contains("0    ConnectionError"));
  server.Release();
}

struct BadAnswer {
  const char* name;
  ScriptedServer::Step step;
  const char* said;  // the error name of the failure's information line
};

class BadAnswerTest : public BackendFaultTest, public testing::WithParamInterface<BadAnswer> {};

TEST_P(BadAnswerTest, FailsTheLoginWithItsOwnErrorAndTheGamePlaysOn) {
  ScriptedServer server({GetParam().step});
  Connect(server);
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  Manager();
  ASSERT_TRUE(TickUntil([&] { return !listener.heard.empty(); }));
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login false"});
  EXPECT_TRUE(log.Contains(GetParam().said)) << "expected a line " << GetParam().said;
  Tick(10);
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Backend, BadAnswerTest,
    testing::Values(
        BadAnswer{"CutShort", ScriptedServer::CutShort(200, kLoggedIn.substr(0, 40)), "0    ConnectionError"},
        BadAnswer{"NotJson", ScriptedServer::Answer(200, "<html><body>Welcome</body></html>"),
                  "200    JsonParseError"},
        BadAnswer{"EmptyBody", ScriptedServer::Answer(502, ""), "502    JsonParseError"},
        BadAnswer{
            "WrongKinds",
            ScriptedServer::Answer(200, R"({"code": 200, "data": {"SessionTicket": 5, "PlayFabId": null}})"),
            "200    JsonParseError"}),
    CaseName());

}  // namespace
