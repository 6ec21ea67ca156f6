/*
 * Drives the PlayFab client through whole calls, mostly against the bundled backend that
 * BackendFixture runs in this process. Each call takes a success and a failure handler, and one of
 * them runs while later frames are stepped, which is why the tests wait with Await or TickUntil. A
 * login gives the client the session ticket that its later calls depend on. Other tests put a
 * scripted server, a stopped one, none at all or one with HTTPS in the backend's place, to check
 * what is sent and how failures are reported.
 */
#include "services/playfab/HttpClient.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/MainThreadQueue.hpp"
#include "services/net/Http.hpp"
#include "services/playfab/BackendFixture.hpp"
#include "support/ScriptedServer.hpp"
#include "support/TestCertificates.hpp"

namespace {

using HttpClientTest = BackendFixture;
using protocol::ErrorCode;

TEST_F(HttpClientTest, LogsInRenamesSubmitsAndReadsTheBoardsOfTheBundledBackend) {
  // Has to come first: the calls below pass no ticket and rely on the one the client kept from
  // this login.
  const protocol::LoginResult login = LogIn("device-one");
  EXPECT_TRUE(login.NewlyCreated);
  EXPECT_EQ(login.PlayFabId.size(), 16u);
  EXPECT_TRUE(dynamic_cast<playfab::HttpClient&>(Client()).hasSessionTicket());
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find(login.SessionTicket), std::string::npos) << "the ticket was logged";

  auto [renamed, renameError] = Await<protocol::UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto fail) { Client().UpdateUserTitleDisplayName({"Ace Pilot"}, ok, fail); });
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->DisplayName, "Ace Pilot");

  // Sends 40 and then 12, so a board that took the latest score would show 12 below instead of 40.
  for (const int score : {40, 12}) {  // highscore keeps the highest
    protocol::UpdatePlayerStatisticsRequest update;
    update.Statistics.push_back({"highscore", score, std::nullopt});
    auto [done, error] = Await<protocol::UpdatePlayerStatisticsResult>(
        [&](auto ok, auto fail) { Client().UpdatePlayerStatistics(update, ok, fail); });
    // `error` holds a value whenever `done` does not, provided an answer came in time, so the
    // message can read it.
    ASSERT_TRUE(done) << error->GenerateErrorReport();
  }
  auto [top, topError] = Await<protocol::GetLeaderboardResult>([&](auto ok, auto fail) {
    Client().GetLeaderboard({"highscore", 0, 3}, ok, fail);
  });
  ASSERT_TRUE(top);
  ASSERT_EQ(top->Leaderboard.size(), 1u);
  EXPECT_EQ(top->Leaderboard[0].DisplayName, "Ace Pilot");
  EXPECT_EQ(top->Leaderboard[0].StatValue, 40);
  // Positions count from zero, so the leader stands at 0.
  EXPECT_EQ(top->Leaderboard[0].Position, 0);

  auto [own, ownError] = Await<protocol::GetLeaderboardAroundPlayerResult>([&](auto ok, auto fail) {
    Client().GetLeaderboardAroundPlayer({"highscore", 1, ""}, ok, fail);
  });
  ASSERT_TRUE(own);
  // One entry, because only one player has a score in this fresh database.
  ASSERT_EQ(own->Leaderboard.size(), 1u);
  EXPECT_EQ(own->Leaderboard[0].PlayFabId, login.PlayFabId);
}

TEST_F(HttpClientTest, ATakenNameIsRefusedIgnoringCaseAndTheErrorCarriesEverything) {
  LogIn("device-one");
  // Only prepares the taken name; its outcome is left unread.
  Await<protocol::UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto fail) { Client().UpdateUserTitleDisplayName({"Rusty"}, ok, fail); });
  LogIn("device-two");  // the client now holds the second player's ticket
  auto [renamed, error] = Await<protocol::UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto fail) { Client().UpdateUserTitleDisplayName({"RUSTY"}, ok, fail); });
  ASSERT_TRUE(error);
  // Checks the number and both names of the error apart from the report, since callers can tell
  // errors apart by these fields without reading text.
  EXPECT_EQ(error->httpCode, 400);
  EXPECT_EQ(error->error, "NameNotAvailable");
  EXPECT_EQ(error->errorCode, 1058);
  // The report joins the path of the call, the message and, in brackets, the HTTP status with its
  // name and the error's name and number.
  EXPECT_EQ(
      error->GenerateErrorReport(),
      "/Client/UpdateUserTitleDisplayName: Name not available (HTTP 400 BadRequest, NameNotAvailable 1058)");

  auto [shortName, invalid] = Await<protocol::UpdateUserTitleDisplayNameResult>(
      [&](auto ok, auto fail) { Client().UpdateUserTitleDisplayName({"ab"}, ok, fail); });
  // "ab" has two characters and the least is three. Unlike a taken name, this refusal says which
  // field was wrong, and the report puts that on a line of its own.
  ASSERT_TRUE(invalid);
  EXPECT_EQ(invalid->error, "InvalidParams");
  EXPECT_EQ(invalid->errorDetails.at("DisplayName"),
            std::vector<std::string>{"should be 3 to 25 characters"});
  EXPECT_NE(invalid->GenerateErrorReport().find("\nDisplayName: should be 3 to 25 characters"),
            std::string::npos);
}

// The backend learns which build of the game calls it, as the program names it.
TEST_F(HttpClientTest, EveryRequestNamesTheGamesBuildInItsUserAgent) {
  // A refusal is enough here, since the test looks at the request and not at the outcome.
  ScriptedServer scripted({ScriptedServer::Answer(400, R"({"code": 400, "error": "InvalidParams"})")});
  engine::Settings& settings = world().Get<engine::Settings>();
  settings.Set(engine::Platform::kBuildSetting, std::string("0.1.0+1a2b3c4d5e6f"));
  // Set by hand because the fixture's Client() would point this setting at the bundled backend.
  settings.Set(playfab::Backend::kUrlSetting, scripted.address());
  settings.Set(playfab::Backend::kTitleIdSetting, std::string(kTitle));
  auto [result, error] = Await<protocol::LoginResult>([&](auto ok, auto fail) {
    world().Get<playfab::Backend>().client().LoginWithAndroidDeviceID({kTitle, "device", "", "", true, {}},
                                                                      ok, fail);
  });
  ASSERT_TRUE(error);
  ASSERT_EQ(scripted.requests().size(), 1u);
  const std::string request = scripted.requests()[0];
  // The line ends on both sides pin down the whole header line, so extra text after the build
  // would fail.
  EXPECT_NE(request.find("\r\nUser-Agent: Skirmish/0.1.0+1a2b3c4d5e6f\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nX-PlayFabSDK: SkirmishSDK-1.0\r\n"), std::string::npos) << request;
}

TEST_F(HttpClientTest, CallsBeforeALoginFailWithoutReachingTheNetwork) {
  auto [board, error] = Await<protocol::GetLeaderboardResult>([&](auto ok, auto fail) {
    Client().GetLeaderboard({"highscore", 0, 3}, ok, fail);
  });
  ASSERT_TRUE(error);
  // The client refuses the call itself, as it holds no ticket to send along.
  EXPECT_EQ(error->error, "NotAuthenticated");
  EXPECT_EQ(world().Get<net::Http>().inFlight(), 0u);
}

TEST_F(HttpClientTest, AnAnswerArrivesAtALaterFrameThanItsCall) {
  bool answered = false;
  protocol::LoginWithAndroidDeviceIDRequest request{kTitle, "device-one", "", "", true, std::nullopt};
  Client().LoginWithAndroidDeviceID(
      request, [&](const protocol::LoginResult&) { answered = true; }, nullptr);
  // Real time passes but no frame is stepped, so an answer that is already in must still wait for
  // its handler to be called.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server has answered by now
  EXPECT_FALSE(answered);
  EXPECT_TRUE(TickUntil([&] { return answered; }));
}

TEST_F(HttpClientTest, NoAnswerInTimeIsAConnectionErrorWithHttpCodeZero) {
  // Copied first, because the server object is gone after the reset.
  const std::string address = server->address();
  server.reset();  // nobody listens there now
  world().Get<engine::Settings>().Set(playfab::Backend::kUrlSetting, address);
  // Half a second, far below the five that TickUntil allows, so the client's own limit ends the
  // wait.
  world().Get<engine::Settings>().Set(playfab::Backend::kTimeoutSetting, 0.5);
  playfab::Client& client = world().Get<playfab::Backend>().client();
  std::optional<playfab::PlayFabError> error;
  client.LoginWithAndroidDeviceID({kTitle, "device-one", "", "", true, std::nullopt}, nullptr,
                                  [&](const playfab::PlayFabError& e) { error = e; });
  ASSERT_TRUE(TickUntil([&] { return error.has_value(); }));
  // Zero means that no HTTP answer came at all, which sets this apart from a refusal by the
  // backend.
  EXPECT_EQ(error->httpCode, 0);
  EXPECT_EQ(error->error, "ConnectionError");
}

TEST_F(HttpClientTest, WithoutAnyBackendEveryCallFailsAtTheNextFrame) {
  world().Get<engine::Settings>();
  playfab::Client& client = world().Get<playfab::Backend>().client();
  std::optional<playfab::PlayFabError> error;
  client.LoginWithAndroidDeviceID({}, nullptr, [&](const playfab::PlayFabError& e) { error = e; });
  // Even a failure known at once is not reported from inside the call, so a caller can finish its
  // own work before the handler runs.
  EXPECT_FALSE(error);
  Tick();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->error, "ConnectionError");
  EXPECT_EQ(error->errorMessage, "no game backend is configured");
}

// A self-hosted backend serving HTTPS with a certificate of its operator's own authority: the client
// checks certificates, so it reaches the backend once that authority is named, and only then.
TEST_F(HttpClientTest, OverHttpsTheCertificateIsCheckedAgainstTheSystemsAndTheNamedAuthority) {
  const TestCertificates files = TestCertificates::MakeIn(storeDir.path());
  ASSERT_FALSE(files.key.empty());
  // The plain server goes before its successor opens the same database file.
  server.reset();
  StartServer(backend::HttpServer::Tls{files.certificate, files.key});
  // Makes a client of its own for each authority instead of using the world's, and reads the
  // address anew, since the restarted server may have another port. The handlers write to locals
  // of this lambda, so it waits for the outcome before it returns.
  const auto logIn = [&](const std::filesystem::path& authority) {
    playfab::HttpClient client(world(), {server->address(), kTitle, std::chrono::seconds(2), authority, ""});
    std::optional<protocol::LoginResult> result;
    std::optional<playfab::PlayFabError> error;
    client.LoginWithAndroidDeviceID(
        {kTitle, "device-one", "", "", true, std::nullopt},
        [&](const protocol::LoginResult& r) { result = r; },
        [&](const playfab::PlayFabError& e) { error = e; });
    EXPECT_TRUE(TickUntil([&] { return result || error; }));
    return error ? error->errorMessage : std::string("logged in");
  };
  EXPECT_EQ(logIn(files.authority), "logged in");
  // No authority is named, so the certificate from the operator's own one has to be refused.
  EXPECT_NE(logIn({}).find("certificate"), std::string::npos) << "the system's authorities alone";
  // A named file that is missing is an error of its own; the client does not quietly fall back to
  // the system's authorities.
  EXPECT_NE(logIn(storeDir.path() / "missing.pem").find("cannot be read"), std::string::npos);
  // The same login again, to show that the two failures between left nothing behind that stops a
  // good one.
  EXPECT_EQ(logIn(files.authority), "logged in");
}

}  // namespace
