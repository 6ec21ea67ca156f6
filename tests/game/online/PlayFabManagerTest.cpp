/*
 * Pins down what the manager sends to the backend and what it does with the answers: the login in
 * its first frame, the name update after it, score submissions and leaderboard queries. Requests
 * are compared field by field or as whole JSON. The answers are given by hand, and a frame runs
 * before their effects on the log, the stored name and the events are read. The login state is
 * static, so it is read from the class and must be reset between runs.
 */
#include "game/ThisGame/online/PlayFabManager.hpp"

#include "game/online/OnlineTest.hpp"

namespace {

using PlayFabManagerTest = OnlineTest;
using engine::Log;

TEST_F(PlayFabManagerTest, LogsInBeforeItsFirstFrameWithTheDevicesAppSpecificId) {
  Manager();
  // Creating the manager sends nothing; the login goes out in the first frame.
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
  // Two flags must be true and the rest false. The count above makes a newly added flag fail the
  // test as well.
  for (const auto& [flag, value] : info.items())
    EXPECT_EQ(value, flag == "GetPlayerProfile" || flag == "GetUserData") << flag;
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

TEST_F(PlayFabManagerTest, FirstStartSendsTheDefaultNameAndStoresItOnceConfirmed) {
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  LogIn();
  const int update = Last("UpdateUserTitleDisplayName");
  ASSERT_GE(update, 0);
  // With nothing stored, the name is built from the first six characters of the device id: an id
  // starting with 0a1b2c gives "Player_0a1b2c".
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

TEST_F(PlayFabManagerTest, ARejectedLoginTimeNameIsSilentAndKeepsTheStoredName) {
  Preferences().SetString("username", "Taken");
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  LogIn();
  // Clears the lines of the login, so an empty log afterwards proves that the refusal wrote
  // nothing.
  log.Clear();
  backend().Fail(static_cast<size_t>(Last("UpdateUserTitleDisplayName")),
                 Error(protocol::ErrorCode::NameNotAvailable));
  Tick();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Preferences().GetString("username"), "Taken");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"login true"});
  EXPECT_TRUE(PlayFabManager::isLoggedIn);
}

TEST_F(PlayFabManagerTest, AFailedLoginSaysSoInFourLinesRaisesFalseOnceAndNeverRetries) {
  OnlineListener& listener = world().CreateObject("Listener").AddComponent<OnlineListener>();
  Manager();
  Tick();
  log.Clear();
  playfab::PlayFabError error = Error(protocol::ErrorCode::NotAuthorized, 401, "Bad device");
  // The helper fills in a generic endpoint, while the expected report names the login call.
  error.apiEndpoint = "/Client/LoginWithAndroidDeviceID";
  // The login is the only call so far, so its index is 0.
  backend().Fail(0, error);
  // Far more frames than the failure needs, so that a retry or a second event would have time to
  // show up.
  Tick(120);
  const std::vector<Log::Line> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, Log::Level::Warning);
  EXPECT_EQ(lines[0].text, "Something went wrong with your first API call.  :(");
  EXPECT_EQ(lines[1].level, Log::Level::Error);
  EXPECT_EQ(lines[1].text, "Here's some debug information:");
  EXPECT_EQ(lines[2].level, Log::Level::Error);
  EXPECT_EQ(lines[2].text, error.GenerateErrorReport());
  // The line above ties the log to the report's own text; this one fixes the wording, so a change
  // in the report's format is noticed too.
  EXPECT_EQ(lines[2].text,
            "/Client/LoginWithAndroidDeviceID: Bad device (HTTP 401 Unauthorized, NotAuthorized 1089)");
  EXPECT_EQ(lines[3].level, Log::Level::Info);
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

TEST_F(PlayFabManagerTest, AScoreSubmittedWhileLoggedOutNeverReachesTheBackend) {
  // Submitted before the login has even been sent; the next score comes after it has failed.
  // Neither may be kept for later.
  Manager().SubmitScoreRequest(12, "highscore");
  FailLogin();
  Manager().SubmitScoreRequest(13);
  Tick();
  EXPECT_EQ(Last("UpdatePlayerStatistics"), -1);
  // The manager does not log in again, so this answers the same recorded login call a second time,
  // now with success.
  LogIn();  // a later success does not send what was dropped
  EXPECT_EQ(Last("UpdatePlayerStatistics"), -1);
}

TEST_F(PlayFabManagerTest, AScoreGoesAsOneStatisticWithoutVersionAndItsOutcomeIsLogged) {
  LogIn();
  Manager().SubmitScoreRequest(42, "highscore");
  Manager().SubmitScoreRequest(7);
  // The two scores were sent one after the other with nothing between, so the first sits just
  // before the newest.
  const auto first = static_cast<size_t>(Last("UpdatePlayerStatistics")) - 1;
  EXPECT_EQ(backend().calls()[first].request,
            nlohmann::json::parse(R"({"Statistics": [{"StatisticName": "highscore", "Value": 42}]})"));
  EXPECT_EQ(backend().calls()[first + 1].request["Statistics"][0]["StatisticName"], "highscore");
  log.Clear();
  backend().Succeed(first, nlohmann::json::object());
  // One call succeeds and the other fails within the same frame, which shows that each outcome
  // gets its own line at its own level.
  backend().Fail(first + 1, Error(protocol::ErrorCode::InvalidParams, 400, "Value is out of range"));
  Tick();
  EXPECT_EQ(log.texts(Log::Level::Info), std::vector<std::string>{"UpdatePlayerStatisticsResult {}"});
  EXPECT_EQ(log.texts(Log::Level::Error), std::vector<std::string>{"Value is out of range"});
}

TEST_F(PlayFabManagerTest, LeaderboardRequestsAskForTheTopThreeOrThePlayersOwnEntry) {
  LogIn();
  Manager().GetLeaderboardRequest("kills", nullptr, nullptr);
  Manager().GetLeaderboardRequest(nullptr, nullptr);
  Manager().GetLeaderboardAroundPlayerRequest("highscore", nullptr, nullptr);
  // The three requests are the newest calls, so they are indexed back from the end, past the calls
  // the login made.
  const size_t n = backend().calls().size();
  EXPECT_EQ(backend().calls()[n - 3].request,
            nlohmann::json::parse(R"({"StatisticName": "kills", "StartPosition": 0, "MaxResultsCount": 3})"));
  EXPECT_EQ(backend().calls()[n - 2].request["StatisticName"], "Highscore");
  EXPECT_EQ(backend().calls()[n - 1].name, "GetLeaderboardAroundPlayer");
  EXPECT_EQ(backend().calls()[n - 1].request,
            nlohmann::json::parse(R"({"StatisticName": "highscore", "MaxResultsCount": 1})"));
}

TEST_F(PlayFabManagerTest, ARunStartsLoggedOut) {
  LogIn();
  TearDownWorld();
  // The flag outlives the manager object, so tearing down the world has to reset it; otherwise the
  // next run would start out logged in.
  EXPECT_FALSE(PlayFabManager::isLoggedIn);
}

}  // namespace
