/*
 * Drives the manager through login, display name, leaderboard and score calls, and checks the
 * requests it sends, the events it raises, the lines it logs and what it keeps in the preferences.
 * Calls are recorded in order and answered by index, and an answer shows its effects after the
 * next Tick. Scores have a second path: an unconfirmed one is stored under UnsentScores::KEY and
 * sent after the next successful login, which RestartGame followed by LogIn plays through. The
 * last test follows a challenge score from the arena to its replay and its fallback.
 */
#include "game/ThisGame/online/PlayFabManager.hpp"

#include <optional>
#include <string>
#include <vector>

#include "engine/content/Scenes.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "game/ThisGame/level/RunResults.hpp"
#include "game/ThisGame/online/UnsentScores.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "game/online/OnlineTest.hpp"
#include "protocol/Replay.hpp"

namespace {

using PlayFabManagerTest = OnlineTest;
using engine::Log;

// Creating the manager sends nothing; the login goes out in the first Tick. Until it is answered
// isLoggedIn stays false.
TEST_F(PlayFabManagerTest, LogsInBeforeItsFirstFrameWithTheDevicesAppSpecificId) {
  Manager();
  EXPECT_TRUE(backend().calls().empty());
  Tick();
  ASSERT_EQ(backend().names(), std::vector<std::string>{"LoginWithAndroidDeviceID"});
  const nlohmann::json& request = backend().calls()[0].request;
  engine::Platform& platform = world().Get<engine::Platform>();
  EXPECT_EQ(request["TitleId"], "TESTTITLE");
  EXPECT_EQ(request["AndroidDeviceId"], DeviceId());
  EXPECT_EQ(request["AndroidDeviceId"].get<std::string>().size(), 64u) << "the hashed id, not the machine's";
  EXPECT_EQ(request["AndroidDevice"], platform.DeviceModel());
  EXPECT_EQ(request["OS"], platform.OperatingSystem());
  EXPECT_EQ(request["CreateAccount"], true);
  const nlohmann::json& info = request["InfoRequestParameters"];
  ASSERT_EQ(info.size(), 10u);
  for (const auto& [flag, value] : info.items())
    EXPECT_EQ(value, flag == "GetPlayerProfile" || flag == "GetUserData") << flag;
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

// The default name goes out on login without being stored; the username key appears when the
// backend confirms it, and then the username event follows the login event.
TEST_F(PlayFabManagerTest, FirstStartSendsTheDefaultNameAndStoresItOnceConfirmed) {
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  LogIn();
  const int update = Last("UpdateUserTitleDisplayName");
  ASSERT_GE(update, 0);
  const std::string expected = "Player_" + DeviceId().substr(0, 6);
  EXPECT_EQ(backend().calls()[static_cast<size_t>(update)].request["DisplayName"], expected);
  EXPECT_FALSE(Preferences().HasKey("username")) << "the default is not stored by reading it";
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login true"}) << "raised before the name's answer";

  backend().Succeed(static_cast<size_t>(update), {{"DisplayName", expected}});
  Tick();
  EXPECT_EQ(Preferences().GetString("username"), expected);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"login true", "username"}));
}

TEST_F(PlayFabManagerTest, TheStoredNameIsSentAndTheBackendsAnswerIsWhatIsKept) {
  Preferences().SetString("username", "Rusty");
  LogIn();
  const auto update = static_cast<size_t>(Last("UpdateUserTitleDisplayName"));
  EXPECT_EQ(backend().calls()[update].request["DisplayName"], "Rusty");
  // The answer differs from the name sent, which shows that the stored value comes from the
  // backend and not from the request.
  backend().Succeed(update, {{"DisplayName", "Rusty2"}});
  Tick();
  EXPECT_EQ(Preferences().GetString("username"), "Rusty2");
}

TEST_F(PlayFabManagerTest, ARejectedLoginTimeNameIsOneWarningAndKeepsTheStoredName) {
  Preferences().SetString("username", "Taken");
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  LogIn();
  log.Clear();
  backend().Fail(static_cast<size_t>(Last("UpdateUserTitleDisplayName")),
                 Error(protocol::ErrorCode::NameNotAvailable, 400, "Name not available"));
  Tick();
  EXPECT_EQ(log.texts(Log::Level::Warning),
            std::vector<std::string>{
                "UpdateUserTitleDisplayName failed: Name not available (NameNotAvailable, HTTP 400)"});
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(Preferences().GetString("username"), "Taken");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login true"});
  EXPECT_TRUE(PlayFabManager::isLoggedIn);
}

// Every call but the login, failing: one warning naming it and the service's error, whoever asked
// and whether or not they listen for the failure.
TEST_F(PlayFabManagerTest, EveryFailedCallIsOneWarningNamingTheCallAndTheError) {
  LogIn();
  int heard = 0;
  const auto counted = [&heard](const playfab::PlayFabError&) { ++heard; };
  // Taken after the login, so the login call and its open name update stay outside the range that
  // is failed below.
  const size_t first = backend().calls().size();
  Manager().UpdateDisplayNameRequest("Zed", nullptr, counted);
  Manager().GetLeaderboardRequest("highscore", nullptr, nullptr);
  Manager().GetLeaderboardAroundPlayerRequest("highscore", nullptr, counted);
  Manager().SubmitScoreRequest(5);
  log.Clear();
  // Failed in the order they were asked, which fixes the order of the warnings. Two of the four
  // calls were given the counting handler, hence heard is 2; the leaderboard call has a null one
  // and the score call is given none.
  for (size_t call = first; call < backend().calls().size(); ++call)
    backend().Fail(call, Error(protocol::ErrorCode::ConnectionError, 0, "the backend did not answer"));
  Tick();
  EXPECT_EQ(log.texts(Log::Level::Warning),
            (std::vector<std::string>{
                "UpdateUserTitleDisplayName failed: the backend did not answer (ConnectionError, HTTP 0)",
                "GetLeaderboard failed: the backend did not answer (ConnectionError, HTTP 0)",
                "GetLeaderboardAroundPlayer failed: the backend did not answer (ConnectionError, HTTP 0)",
                "UpdatePlayerStatistics failed: the backend did not answer (ConnectionError, HTTP 0)"}));
  EXPECT_EQ(heard, 2) << "the callers' own handlers still run";
  EXPECT_EQ(log.Count(Log::Level::Error), 0u);
}

TEST_F(PlayFabManagerTest, AFailedLoginSaysSoInFourLinesRaisesFalseOnceAndNeverRetries) {
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  Manager();
  Tick();
  log.Clear();
  playfab::PlayFabError error = Error(protocol::ErrorCode::NotAuthorized, 401, "Bad device");
  // Error fills in a general endpoint; the login's is set because the report line begins with it.
  error.apiEndpoint = "/Client/LoginWithAndroidDeviceID";
  backend().Fail(0, error);
  // Two seconds of frames at sixty a second, in which a retry would show up in the recorded calls.
  Tick(120);
  const std::vector<Log::Line> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, Log::Level::Warning);
  EXPECT_EQ(lines[0].text, "Something went wrong with your first API call.  :(");
  // The service's failure, not the game's: warnings, with the developer's lines at the debug level.
  EXPECT_EQ(lines[1].level, Log::Level::Debug);
  EXPECT_EQ(lines[1].text, "Here's some debug information:");
  EXPECT_EQ(lines[2].level, Log::Level::Warning);
  EXPECT_EQ(lines[2].text, error.GenerateErrorReport());
  EXPECT_EQ(lines[2].text,
            "/Client/LoginWithAndroidDeviceID: Bad device (HTTP 401 Unauthorized, NotAuthorized 1089)");
  EXPECT_EQ(lines[3].level, Log::Level::Debug);
  EXPECT_EQ(lines[3].text, "401    NotAuthorized");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login false"});
  EXPECT_EQ(backend().names(), std::vector<std::string>{"LoginWithAndroidDeviceID"});
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

TEST_F(PlayFabManagerTest, AConnectionFailureIsReportedWithHttpCodeZero) {
  Manager();
  Tick();
  backend().Fail(0, Error(protocol::ErrorCode::ConnectionError, 0, "the backend did not answer"));
  Tick();
  EXPECT_TRUE(log.Contains("0    ConnectionError"));
}

// The statistic updates the recording backend was asked for from call `from` on, as "board=score".
std::vector<std::string> ScoresSent(const playfab::RecordingClient& backend, size_t from = 0) {
  std::vector<std::string> sent;
  for (size_t i = from; i < backend.calls().size(); ++i) {
    const playfab::RecordingClient::Call& call = backend.calls()[i];
    if (call.name != "UpdatePlayerStatistics") continue;
    const nlohmann::json& statistic = call.request["Statistics"][0];
    sent.push_back(statistic["StatisticName"].get<std::string>() + "=" +
                   std::to_string(statistic["Value"].get<int>()));
  }
  return sent;
}

TEST_F(PlayFabManagerTest, AScoreTheBackendDidNotTakeIsSentAgainAtTheNextLoginTheBestPerBoard) {
  LogIn();
  for (int score : {42, 50, 30})
    Manager().SubmitScoreRequest(score, "highscore");
  Manager().SubmitScoreRequest(7, "kills");
  // The four submissions sit next to each other in the record: 42 at first, 50 at first + 1, 30 at
  // first + 2 and the kills score at first + 3.
  const size_t first = static_cast<size_t>(Last("UpdatePlayerStatistics")) - 3;
  log.Clear();
  backend().Fail(first, Error(protocol::ErrorCode::ConnectionError, 0, "the backend did not answer"));
  backend().Fail(first + 1, Error(protocol::ErrorCode::ServiceUnavailable, 503, "Busy"));
  backend().Succeed(first + 2, nlohmann::json::object());  // 30 taken, yet 50 is better
  backend().Fail(first + 3, Error(protocol::ErrorCode::ServiceUnavailable, 503, "Busy"));
  Tick();
  EXPECT_EQ(log.Count(Log::Level::Warning), 3u) << "one a failed call";
  EXPECT_EQ(log.Count(Log::Level::Error), 0u) << "nothing is lost";

  RestartGame();
  LogIn();
  // 42 and 50 failed and 30 was taken, but the backend confirmed nothing as high as 50, so 50 is
  // what remains for highscore. Kills keeps its own 7, apart from the other board.
  EXPECT_EQ(ScoresSent(backend()), (std::vector<std::string>{"highscore=50", "kills=7"}));
  const size_t resent = static_cast<size_t>(Last("UpdatePlayerStatistics"));
  // The highscore is confirmed and leaves the store; kills fails again and must survive another
  // restart.
  backend().Succeed(resent - 1, nlohmann::json::object());
  backend().Fail(resent, Error(protocol::ErrorCode::ServiceUnavailable, 503, "Busy"));
  Tick();

  RestartGame();
  LogIn();
  EXPECT_EQ(ScoresSent(backend()), std::vector<std::string>{"kills=7"}) << "only what is still unsent";
  backend().Succeed(static_cast<size_t>(Last("UpdatePlayerStatistics")), nlohmann::json::object());
  Tick();
  // With nothing left to send the key itself is removed, rather than an empty object stored.
  EXPECT_FALSE(Preferences().HasKey(UnsentScores::KEY));
}

// A score is stored when it is submitted, not when its call fails: no answer ever comes here, yet
// 9 is sent again. Without a board name it goes to highscore.
TEST_F(PlayFabManagerTest, AScoreUnderWayWhenTheGameStopsIsSentAtTheNextLogin) {
  LogIn();
  Manager().SubmitScoreRequest(9);
  Tick();  // the frame's writes reach the store
  RestartGame();
  LogIn();
  EXPECT_EQ(ScoresSent(backend()), std::vector<std::string>{"highscore=9"});
}

TEST_F(PlayFabManagerTest, AScoreSubmittedWhileLoggedOutWaitsForTheNextLogin) {
  Manager().SubmitScoreRequest(12, "highscore");  // before the login's answer
  FailLogin();
  Manager().SubmitScoreRequest(13);
  // Highscore already holds one of the eight places, with 13 in place of 12, so board1 to board7
  // fill the rest and board8 is turned away. A better score for a waiting board takes no new
  // place.
  for (size_t board = 1; board <= UnsentScores::kMaxBoards; ++board)
    Manager().SubmitScoreRequest(1, "board" + std::to_string(board));
  Tick();
  EXPECT_EQ(Last("UpdatePlayerStatistics"), -1) << "nothing goes while logged out";
  EXPECT_EQ(log.texts(Log::Level::Warning).back(),
            "The score 1 for board8 is not kept: the scores of 8 boards wait already");

  RestartGame();
  LogIn();
  // Expected in name order: highscore was submitted first but comes after board7.
  EXPECT_EQ(ScoresSent(backend()),
            (std::vector<std::string>{"board1=1", "board2=1", "board3=1", "board4=1", "board5=1", "board6=1",
                                      "board7=1", "highscore=13"}));
}

TEST_F(PlayFabManagerTest, KeptScoresThatCannotBeReadAreDroppedWithOneErrorLine) {
  struct Case {
    const char* stored;
    std::vector<std::string> sent;
  };
  // The first text does not parse and the second is an array where an object is needed, so nothing
  // is sent. In the third, a string value, an empty board name and 4294967296, which is one more
  // than 32 unsigned bits can hold, are dropped, while kills and the negative score go through.
  // Three bad entries still make one error line.
  for (const Case& c : {Case{"{not json", {}}, Case{R"(["highscore", 4])", {}},
                        Case{R"({"highscore": "4", "kills": 5, "": 1, "big": 4294967296, "neg": -3})",
                             {"kills=5", "neg=-3"}}}) {
    SCOPED_TRACE(c.stored);
    // Restarting first gives the case a manager and a record of its own; the text must be in place
    // before the login sends the kept scores.
    RestartGame();
    Preferences().SetString(UnsentScores::KEY, c.stored);
    LogIn();
    EXPECT_EQ(ScoresSent(backend()), c.sent);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    log.Clear();
  }
}

TEST_F(PlayFabManagerTest, AScoreGoesAsOneStatisticWithoutVersionAndItsOutcomeIsLogged) {
  LogIn();
  Manager().SubmitScoreRequest(42, "highscore");
  Manager().SubmitScoreRequest(7);
  // Two scores were sent, so first is the 42 and first + 1 the 7, which named no board and went to
  // highscore.
  const auto first = static_cast<size_t>(Last("UpdatePlayerStatistics")) - 1;
  EXPECT_EQ(backend().calls()[first].request,
            nlohmann::json::parse(R"({"Statistics": [{"StatisticName": "highscore", "Value": 42}]})"));
  EXPECT_EQ(backend().calls()[first + 1].request["Statistics"][0]["StatisticName"], "highscore");
  log.Clear();
  backend().Succeed(first, nlohmann::json::object());
  // A refusal of the value itself keeps the score just as a lost connection does.
  backend().Fail(first + 1, Error(protocol::ErrorCode::InvalidParams, 400, "Value is out of range"));
  Tick();
  EXPECT_EQ(log.texts(Log::Level::Debug), std::vector<std::string>{"UpdatePlayerStatisticsResult {}"});
  EXPECT_EQ(log.texts(Log::Level::Info),
            std::vector<std::string>{"The score 7 for highscore is kept to send at the next login"});
  EXPECT_EQ(log.texts(Log::Level::Warning),
            std::vector<std::string>{
                "UpdatePlayerStatistics failed: Value is out of range (InvalidParams, HTTP 400)"});
}

TEST_F(PlayFabManagerTest, LeaderboardRequestsAskForTheTopThreeOrThePlayersOwnEntry) {
  LogIn();
  Manager().GetLeaderboardRequest("kills", nullptr, nullptr);
  Manager().GetLeaderboardRequest(nullptr, nullptr);
  Manager().GetLeaderboardAroundPlayerRequest("highscore", nullptr, nullptr);
  const size_t n = backend().calls().size();
  EXPECT_EQ(backend().calls()[n - 3].request,
            nlohmann::json::parse(R"({"StatisticName": "kills", "StartPosition": 0, "MaxResultsCount": 3})"));
  EXPECT_EQ(backend().calls()[n - 2].request["StatisticName"], "Highscore");
  EXPECT_EQ(backend().calls()[n - 1].name, "GetLeaderboardAroundPlayer");
  EXPECT_EQ(backend().calls()[n - 1].request,
            nlohmann::json::parse(R"({"StatisticName": "highscore", "MaxResultsCount": 1})"));
}

// isLoggedIn is static and outlives the world, so without the reset at teardown the next run would
// start as logged in.
TEST_F(PlayFabManagerTest, ARunStartsLoggedOut) {
  LogIn();
  TearDownWorld();
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

// Hears whether each challenge score sent was verified.
class VerifiedListener : public engine::Behaviour {
 public:
  std::vector<bool> heard;
  static void Describe(engine::TypeBuilder<VerifiedListener, engine::Behaviour>&) {}

 private:
  void Handler(bool verified) { heard.push_back(verified); }
  engine::Subscription verified_{*this, PlayFabManager::OnScoreVerified, &VerifiedListener::Handler};
};

// A challenge lost in the arena: its score goes with the run's replay once the frame is over, and
// only as an unverified statistic when the backend cannot verify it.
TEST_F(PlayFabManagerTest, AChallengeScoreGoesWithItsReplayAndUnverifiedWhenTheBackendCannotVerifyIt) {
  world().ReplaceSubsystem<ReplayRecorder>(world(), ReplayRecorder::Options{"build", "content", 5, {}});
  auto& listener = world().CreateObject("Listener").AddComponent<VerifiedListener>();
  // Loading the scene below would otherwise take the listener away before the verdict is heard.
  world().MakePersistent(listener.sceneObject());
  LogIn();
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
  Tick(120);
  // Enough damage to end the run; the replay's state is checked as GameOver below.
  world().FindFirst<KX_CharacterHealth>()->Deal(10000);
  EXPECT_EQ(Last("SubmitVerifiedScore"), -1) << "not before the frame, and so the replay, is over";
  Tick();
  const int call = Last("SubmitVerifiedScore");
  ASSERT_GE(call, 0);
  // A copy, because its Value is read again after the fallback has added a call to the record.
  const nlohmann::json request = backend().calls()[static_cast<size_t>(call)].request;
  EXPECT_EQ(request["StatisticName"], "highscore");
  // The replay travels as Base64 text, so it is turned back into bytes and then decoded. Its
  // summary must carry the same score as the Value sent beside it.
  const std::optional<std::vector<unsigned char>> bytes =
      engine::Base64::Decode(request["Replay"].get<std::string>());
  ASSERT_TRUE(bytes);
  std::string error;
  const std::optional<protocol::Replay> replay =
      protocol::Replay::Decode(std::string(bytes->begin(), bytes->end()), error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->summary.state, "GameOver");
  EXPECT_EQ(replay->summary.score, request["Value"]);
  EXPECT_EQ(replay->level, "ChallengeMode");
  EXPECT_EQ(Last("UpdatePlayerStatistics"), -1);

  log.Clear();
  // The refusal has four effects, checked in turn: the listener hears false, the game-over screen
  // shows it, one warning names the call, and the score goes out again as a plain statistic.
  backend().Fail(static_cast<size_t>(call),
                 Error(protocol::ErrorCode::ScoreNotVerified, 400, "The score is not verified: it diverges"));
  Tick();
  EXPECT_EQ(listener.heard, std::vector<bool>{false});
  // Counted, so that the loop cannot pass without having met a screen. Results with no board name
  // or no verified text are passed over.
  size_t screens = 0;
  for (const RunResults* results : world().FindAll<RunResults>(engine::FindOptions{true})) {
    if (results->leaderboardName.empty() || !results->verifiedText) continue;
    EXPECT_EQ(results->verifiedText->text(), "score not verified");
    ++screens;
  }
  EXPECT_EQ(screens, 1u) << "the game-over screen says so";
  EXPECT_EQ(
      log.texts(Log::Level::Warning),
      std::vector<std::string>{
          "SubmitVerifiedScore failed: The score is not verified: it diverges (ScoreNotVerified, HTTP 400)"});
  EXPECT_EQ(ScoresSent(backend()), std::vector<std::string>{"highscore=" + request["Value"].dump()})
      << "the fallback";
}

}  // namespace
