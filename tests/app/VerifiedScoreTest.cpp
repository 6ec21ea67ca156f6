// A challenge run recorded by the game and its score verified by a backend that plays the replay
// again in the game's verify mode, over HTTP, while it answers other calls.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ChildProcess.hpp"
#include "app/backend/ReplayVerifier.hpp"
#include "app/backend/Server.hpp"
#include "app/skirmish/BuildInfo.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "protocol/Replay.hpp"
#include "support/Files.hpp"
#include "support/RawClient.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// Answers come quickly; a machine busy with other tests may take a while.
constexpr std::chrono::seconds kAnswerWait{60};

// The whole request as text. Without a ticket the X-Authorization line is left out, as the login
// needs, and the length is counted from the same dump that is sent.
std::string Post(const std::string& call, const nlohmann::json& body, const std::string& ticket = "") {
  const std::string text = body.dump();
  return "POST /Client/" + call + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" +
         (ticket.empty() ? "" : "X-Authorization: " + ticket + "\r\n") +
         "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
}

class VerifiedScoreTest : public testing::Test {
 protected:
  // One whole challenge run of the autopilot, to its game over (seed 12 dies early, in about 50 s of play).
  static void SetUpTestSuite() {
    // Played once and shared by the tests of the suite, since a run is slow. The results are
    // pointers so that they can be made here and deleted in TearDownTestSuite.
    folder = new TempDir();
    Child run({"--data-dir", (folder->path() / "player").string(), "--autopilot", "--seed", "12"},
              folder->path() / "run.txt", folder->path() / "xdg");
    // The output and the replay are read only after the program has ended, when both are complete.
    runCode = run.Wait();
    runOutput = new std::string(run.Output());
    // With no file in the folder, replay stays null, which SetUp checks before a test can
    // dereference it.
    for (const auto& entry : fs::directory_iterator(folder->path() / "player" / "replays"))
      replay = new std::string(ReadFile(entry.path()));
  }
  static void TearDownTestSuite() {
    delete replay;
    delete runOutput;
    delete folder;
  }

  void SetUp() override {
    // A failed run stops every test here, before a server is started for it.
    ASSERT_EQ(runCode, 0);
    ASSERT_NE(replay, nullptr);
    std::string why;
    // Where the sandbox cannot be had, the tests are skipped with its reason rather than failed.
    if (!backend::ReplayVerifier::SandboxAvailable(why)) GTEST_SKIP() << why;
    backend::Server::Options options;
    options.database = (storeFolder.path() / "backend.sqlite").string();
    options.titleId = "TITLE";
    backend::ReplayVerifier::Options verifier;
    verifier.program = SKIRMISH_PROGRAM;
    verifier.readable = {fs::path(SKIRMISH_PROGRAM).parent_path(), SKIRMISH_SOURCE_CONTENT_DIR};
    verifier.cpu = std::chrono::seconds(120);
    // As long as Submit waits for its answer.
    verifier.wall = std::chrono::seconds(240);
    options.verifier = verifier;
    // The one build this backend knows is the one under test, with the hash of its content pack. A
    // replay naming any other build is refused.
    options.builds = {{std::string(app::BuildInfo::BuildId()), std::string(app::BuildInfo::PackSha256())}};
    options.verifierWorkers = 1;
    options.verifierQueue = 1;
    // A verification outlasts the time a request may take to arrive, which holds its connection open.
    options.limits.requestTime = std::chrono::milliseconds(500);
    std::string error;
    server = backend::Server::Start(options, error);
    ASSERT_TRUE(server) << error;
    // Each test starts on an empty store, so the account has to be created before there is a
    // ticket for the other calls.
    RawClient client(server->port());
    ASSERT_TRUE(client.Send(
        Post("LoginWithCustomID", {{"TitleId", "TITLE"}, {"CustomId", "p"}, {"CreateAccount", true}})));
    ticket = nlohmann::json::parse(client.Read(kAnswerWait).body)["data"]["SessionTicket"];
  }

  // Decodes anew at each call, so a test may edit its copy and leave the shared bytes as recorded.
  // The recording must be a valid replay, as the result is dereferenced unchecked.
  static protocol::Replay Recorded() {
    std::string error;
    return *protocol::Replay::Decode(*replay, error);
  }
  static std::string Base64(const std::string& bytes) {
    return engine::Base64::Encode(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }
  // Sends and then blocks until the verdict. The value is given apart from the replay, so that a
  // test can make the two disagree.
  nlohmann::json Submit(RawClient& client, const std::string& bytes, int32_t value) {
    EXPECT_TRUE(client.Send(
        Post("SubmitVerifiedScore",
             {{"StatisticName", "highscore"}, {"Value", value}, {"Replay", Base64(bytes)}}, ticket)));
    // A body that is not JSON gives a discarded value here instead of an exception.
    return nlohmann::json::parse(client.Read(std::chrono::seconds(240)).body, nullptr, false);
  }
  // Opens a connection of its own, so it can ask while another client still waits for a verdict.
  nlohmann::json Board() {
    RawClient client(server->port());
    EXPECT_TRUE(
        client.Send(Post("GetLeaderboard", {{"StatisticName", "highscore"}, {"StartPosition", 0}}, ticket)));
    return nlohmann::json::parse(client.Read(kAnswerWait).body)["data"]["Leaderboard"];
  }

  // Set by SetUpTestSuite and only read by the tests.
  static inline TempDir* folder = nullptr;
  static inline std::string* replay = nullptr;
  static inline int runCode = -1;
  static inline std::string* runOutput = nullptr;
  // Declared before the server, so it is destroyed after it: the database's folder outlives the
  // server that uses it.
  TempDir storeFolder;
  std::unique_ptr<backend::Server> server;
  std::string ticket;
};

TEST_F(VerifiedScoreTest, TheRunsScoreIsVerifiedAndAForgedOneIsNotWhileOtherCallsAreAnswered) {
  const protocol::Replay run = Recorded();
  ASSERT_EQ(run.summary.state, "GameOver");
  ASSERT_GT(run.summary.score, 0);
  // The game sent it so itself, to the backend it bundles, which played it again with the game.
  EXPECT_NE(runOutput->find("the score " + std::to_string(run.summary.score) + " for highscore is verified"),
            std::string::npos)
      << *runOutput;

  // Another client's calls are answered while the verification is under way.
  RawClient submitter(server->port());
  // Sent without Submit, which would wait for the verdict and leave no time in which to ask for
  // the board.
  ASSERT_TRUE(submitter.Send(Post(
      "SubmitVerifiedScore",
      {{"StatisticName", "highscore"}, {"Value", run.summary.score}, {"Replay", Base64(*replay)}}, ticket)));
  // The board is still empty because a score goes on it only once verified, and replaying the run
  // takes far longer than this call.
  EXPECT_TRUE(Board().empty()) << "answered before the verdict";
  const nlohmann::json verified =
      nlohmann::json::parse(submitter.Read(std::chrono::seconds(240)).body, nullptr, false);
  EXPECT_EQ(verified["code"], 200) << verified.dump();
  EXPECT_EQ(verified["data"]["Value"], run.summary.score);
  const nlohmann::json board = Board();
  // One entry only: the game's own submission went to the backend it bundles, not to this store.
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board[0]["StatValue"], run.summary.score);
  EXPECT_EQ(board[0]["Verified"], true);

  // A score raised in the replay's own summary: its run plays to the real one.
  protocol::Replay forged = run;
  // The raised score is also the value submitted, so the two agree and only playing the replay can
  // tell. For a run of 30 points, both claim 80 and the replay still ends at 30.
  forged.summary.score += 50;
  forged.summary.kills += 50;
  RawClient client(server->port());
  const nlohmann::json refused = Submit(client, forged.Encode(), forged.summary.score);
  EXPECT_EQ(refused["errorCode"], 1400) << refused.dump();
  EXPECT_EQ(refused["error"], "ScoreNotVerified");
  EXPECT_EQ(refused["errorMessage"],
            "The score is not verified: the replay does not reproduce the score it claims");
  // The refusal also leaves the earlier verified entry as it was.
  EXPECT_EQ(Board()[0]["StatValue"], run.summary.score) << "the forged score is not on the board";
}

TEST_F(VerifiedScoreTest, AReplayThatCannotBeVerifiedHereIsRefusedBeforeItIsPlayed) {
  struct Case {
    const char* name;
    std::function<void(protocol::Replay&)> edit;
    std::string message;
  };
  // Each edit changes a single field of a good replay, so the message can only come from that
  // field.
  const std::vector<Case> cases = {
      {"another build", [](protocol::Replay& r) { r.build = "0.0.1+000000000000"; },
       "The replay was recorded by build 0.0.1+000000000000 with content this backend does not know; it "
       "verifies only the builds it can play"},
      {"another processor", [](protocol::Replay& r) { r.architecture = "arm64"; },
       "The replay was recorded on arm64; this backend's verifier runs on x86-64, whose floating point is "
       "only "
       "promised to reproduce runs of its own kind of processor"},
      {"not over", [](protocol::Replay& r) { r.summary.state = "GamePlay"; },
       "The replay is not of a finished challenge"},
  };
  RawClient client(server->port());
  for (const Case& c : cases) {
    // A fresh copy for each case, or the edits would add up and an earlier one could decide the
    // answer.
    protocol::Replay edited = Recorded();
    c.edit(edited);
    // Encoded again after the edit, with its own score as the value, so neither damage nor a
    // differing score is the reason for the refusal.
    const nlohmann::json answer = Submit(client, edited.Encode(), edited.summary.score);
    EXPECT_EQ(answer["errorMessage"], c.message) << c.name;
  }
  // The first line alone does not make a replay: what follows it cannot be unpacked, and this is
  // reported rather than the made-up score of 5.
  EXPECT_EQ(Submit(client, "SKIRMISH REPLAY\nnot gzip", 5)["errorMessage"],
            "The replay is refused: the replay is truncated or damaged");
  // The replay is untouched here and only the submitted value is off, by one.
  EXPECT_EQ(Submit(client, *replay, Recorded().summary.score + 1)["errorMessage"],
            "The replay's score is not the score submitted");
}

}  // namespace
