// Replays as the program writes and plays them: the autopilot's level run recorded in the data
// folder, played again by --replay and --verify in other processes, and edited copies refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ChildProcess.hpp"
#include "app/backend/ReplayVerifier.hpp"
#include "app/skirmish/BuildInfo.hpp"
#include "protocol/Replay.hpp"
#include "support/Files.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

// Each test takes a recording made once per suite, decodes it, may change the decoded copy,
// encodes it again and hands the bytes to the program in a child process. The verdict is then read
// from the child's exit code and the JSON on its last line of output. The static members carry the
// recordings from the suite's setup to its tests, and the tests never write to the recorded files,
// so their order does not matter. A last line without the "run summary: " prefix, which is 13
// characters long, becomes JSON null here, and text after it that does not parse becomes a
// discarded value instead of an exception.
nlohmann::json SummaryOf(const std::string& line) {
  if (line.rfind("run summary: ", 0) != 0) return nullptr;
  return nlohmann::json::parse(line.substr(13), nullptr, false);
}

// A run that recorded nothing has no "replays" folder, and iterating a missing folder would throw,
// so that case returns an empty list. The sort is there because a directory iterator promises no
// order.
std::vector<fs::path> Replays(const fs::path& dataDir) {
  std::vector<fs::path> found;
  if (!fs::exists(dataDir / "replays")) return found;
  for (const auto& entry : fs::directory_iterator(dataDir / "replays"))
    found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class ReplayProgramTest : public testing::Test {
 protected:
  // Two autopilot runs of the same seed at once, each with its own data folder and bundled backend:
  // 25 seconds of the challenge each, recorded.
  static void SetUpTestSuite() {
    // GoogleTest calls this once for each suite, so EditedReplay, a suite of its own, makes a
    // fresh pair of recordings and points these same statics at them.
    folder = new TempDir();
    auto start = [](const std::string& name) {
      return std::make_unique<Child>(
          std::vector<std::string>{"--data-dir", (folder->path() / name).string(), "--autopilot", "--seed",
                                   "3", "--seconds", "25"},
          folder->path() / (name + ".txt"), folder->path() / "xdg");
    };
    const std::unique_ptr<Child> first = start("first");
    const std::unique_ptr<Child> second = start("second");
    // The exit codes are only stored here; the first test asserts that both are 0.
    firstCode = first->Wait();
    secondCode = second->Wait();
    pilotSummary = new nlohmann::json(SummaryOf(first->LastLine()));
  }
  static void TearDownTestSuite() {
    delete pilotSummary;
    delete folder;
  }

  // Expects exactly one recording in the named data folder. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value; after a failure the caller goes on with a
  // default Replay.
  static protocol::Replay Recorded(const std::string& name = "first") {
    const std::vector<fs::path> files = Replays(folder->path() / name);
    EXPECT_EQ(files.size(), 1u);
    std::string error;
    std::optional<protocol::Replay> replay =
        files.empty() ? std::nullopt : protocol::Replay::Decode(ReadFile(files.front()), error);
    EXPECT_TRUE(replay) << error;
    return replay.value_or(protocol::Replay{});
  }

  struct Played {
    int exitCode;
    std::string output;
    nlohmann::json summary;
  };
  // Plays the bytes in a new process and waits for its end. With --replay the program gets the
  // file's path; --verify names no file, so the bytes reach it through the last argument of Child.
  // Every call overwrites the same replay and output files, so calls must follow one another.
  Played Replay(const std::string& bytes, bool verify = false) {
    const fs::path file = folder->path() / "edited.replay";
    WriteFile(file, bytes);
    const std::vector<std::string> arguments =
        verify ? std::vector<std::string>{"--verify"} : std::vector<std::string>{"--replay", file.string()};
    Child child(arguments, folder->path() / "replayed.txt", folder->path() / "xdg", {},
                verify ? file : fs::path("/dev/null"));
    const int code = child.Wait();
    const std::string last = child.LastLine();
    // --verify prints bare JSON as its last line, while --replay prints it behind the summary
    // prefix.
    return {code, child.Output(), verify ? nlohmann::json::parse(last, nullptr, false) : SummaryOf(last)};
  }

  static inline TempDir* folder = nullptr;
  static inline int firstCode = -1;
  static inline int secondCode = -1;
  static inline nlohmann::json* pilotSummary = nullptr;
};

TEST_F(ReplayProgramTest, TwoProcessesRecordTheSameRunAndAThirdPlaysItAgainToTheSameSummary) {
  ASSERT_EQ(firstCode, 0);
  ASSERT_EQ(secondCode, 0);
  const protocol::Replay first = Recorded("first");
  const protocol::Replay second = Recorded("second");
  EXPECT_EQ(first.build, app::BuildInfo::BuildId());
  EXPECT_EQ(first.level, "ChallengeMode");
  EXPECT_GT(first.frames, 1000u) << "most of the 25 seconds were the level's";
  // There is one hash for each full 60 frames, and the division drops the rest: 1430 frames would
  // give 23 hashes.
  EXPECT_EQ(first.hashes.size(), first.frames / 60);
  EXPECT_EQ(first.hashes, second.hashes)
      << "the login, the analytics and the backend's answers change nothing";
  EXPECT_EQ(first.inputs, second.inputs);
  // The pilot's summary comes from the first run, so it is compared with the first recording.
  EXPECT_EQ(first.summary.score, (*pilotSummary)["score"]);

  const Played played = Replay(first.Encode());
  EXPECT_EQ(played.exitCode, 0) << played.output;
  EXPECT_EQ(played.summary["replay"], "reproduced") << played.output;
  // The replay plays the level's frames alone, so this is the recorded count and not the whole 25
  // seconds of the autopilot's run.
  EXPECT_EQ(played.summary["frames"], first.frames);
  EXPECT_EQ(played.summary["score"], first.summary.score);
  EXPECT_EQ(played.summary["state"], "GamePlay");
  EXPECT_EQ(played.summary["errors"], 0);
  EXPECT_EQ(played.output.find("backend"), std::string::npos) << "no backend is started: " << played.output;

  const Played verified = Replay(first.Encode(), true);
  EXPECT_EQ(verified.exitCode, 0) << verified.output;
  EXPECT_EQ(verified.summary["verified"], true) << verified.output;
  EXPECT_EQ(verified.summary["score"], first.summary.score);
}

struct EditCase {
  const char* name;
  std::function<void(protocol::Replay&)> edit;
  // What the verdict says, and the frame of the first mismatch where one is expected.
  std::string verdict;
  // Gets the summary the program printed and the replay after the edit, not as it was recorded.
  std::function<bool(const nlohmann::json&, const protocol::Replay&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const EditCase& edit, std::ostream* out) {
  *out << edit.name;
}

class EditedReplay : public ReplayProgramTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditedReplay, IsNotReproduced) {
  protocol::Replay replay = Recorded();
  GetParam().edit(replay);
  // Both ways of playing must reach the same verdict on the same edited bytes.
  for (const bool verify : {false, true}) {
    const Played played = Replay(replay.Encode(), verify);
    EXPECT_EQ(played.exitCode, 1) << played.output;
    const nlohmann::json& summary = played.summary;
    ASSERT_TRUE(summary.is_object()) << played.output;
    EXPECT_EQ(summary["replay"], GetParam().verdict) << played.output;
    EXPECT_TRUE(GetParam().check(summary, replay)) << summary.dump();
    if (verify) {
      EXPECT_EQ(summary["verified"], false);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, EditedReplay,
    testing::Values(
        EditCase{"AScoreRaised", [](protocol::Replay& r) { r.summary.score += 5; }, "summary differs",
                 [](const nlohmann::json& s, const protocol::Replay& r) {
                   // With a recorded score of 12 the edit claims 17: the played score must be 17 -
                   // 5 = 12, and the claim is reported beside it as 17.
                   return s["score"] == r.summary.score - 5 && s["claimed"]["score"] == r.summary.score;
                 }},
        EditCase{"AnInputChanged",
                 [](protocol::Replay& r) {
                   // Picks the first "Mouse X" input from frame 200 on, so the hashes before it
                   // still match and the mismatch has to be reported later than frame 200. The
                   // seed's case differs from the start and is caught by the first hash, at frame
                   // 60.
                   auto aim =
                       std::find_if(r.inputs.begin(), r.inputs.end(), [](const protocol::ReplayInput& input) {
                         return input.name == "Mouse X" && input.frame >= 200;
                       });
                   ASSERT_NE(aim, r.inputs.end());
                   aim->value += 1.0f;
                 },
                 "diverged",
                 [](const nlohmann::json& s, const protocol::Replay&) { return s["mismatch_frame"] > 200; }},
        EditCase{"TheSeedChanged", [](protocol::Replay& r) { r.seed ^= 1; }, "diverged",
                 [](const nlohmann::json& s, const protocol::Replay&) { return s["mismatch_frame"] == 60; }},
        EditCase{"AnotherBuild", [](protocol::Replay& r) { r.build = "0.1.0+000000000000"; }, "refused",
                 [](const nlohmann::json& s, const protocol::Replay&) {
                   return s["reason"] == "it was recorded by build 0.1.0+000000000000, this is build " +
                                             std::string(app::BuildInfo::BuildId());
                 }},
        EditCase{"AnotherProcessor", [](protocol::Replay& r) { r.architecture = "arm64"; }, "refused",
                 [](const nlohmann::json& s, const protocol::Replay&) {
                   return s["reason"].get<std::string>().starts_with("it was recorded on arm64");
                 }}),
    [](const testing::TestParamInfo<EditCase>& each) { return std::string(each.param.name); });

TEST_F(ReplayProgramTest, ABrokenReplayIsRefusedWithItsReason) {
  const std::string bytes = Recorded().Encode();
  // Half of a real replay and a text that never was one are refused with different reasons, so
  // both are tried.
  const Played truncated = Replay(bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(truncated.exitCode, 1);
  EXPECT_NE(truncated.output.find("is refused: the replay is truncated or damaged"), std::string::npos)
      << truncated.output;
  const Played verified = Replay("not a replay", true);
  EXPECT_EQ(verified.exitCode, 1);
  // The whole object is compared, so an additional key in the answer would fail the test.
  EXPECT_EQ(verified.summary, (nlohmann::json{{"verified", false}, {"error", "this is no replay"}}));
}

TEST_F(ReplayProgramTest, TheBackendsVerifierPlaysTheGameInItsSandboxAndRefusesAForgedScore) {
  std::string why;
  // A machine that cannot provide the sandbox skips the test and shows the reason left in `why`.
  if (!backend::ReplayVerifier::SandboxAvailable(why)) GTEST_SKIP() << why;
  backend::ReplayVerifier::Options options;
  options.program = SKIRMISH_PROGRAM;
  // The program finds its content through the link beside it, in the source tree.
  options.readable = {fs::path(SKIRMISH_PROGRAM).parent_path(), SKIRMISH_SOURCE_CONTENT_DIR};
  options.cpu = std::chrono::seconds(120);
  options.wall = std::chrono::seconds(240);
  const backend::ReplayVerifier verifier(options);
  protocol::Replay replay = Recorded();
  const backend::ReplayVerifier::Verdict verified = verifier.Verify(replay.Encode());
  EXPECT_EQ(verified.outcome, backend::ReplayVerifier::Verdict::Outcome::Verified) << verified.error;
  EXPECT_EQ(verified.score, replay.summary.score);
  EXPECT_EQ(verified.level, "ChallengeMode");

  // Only the claimed score changes; inputs, seed and build stay those just verified, so the
  // refusal can come from the claim alone.
  replay.summary.score += 10;
  const backend::ReplayVerifier::Verdict forged = verifier.Verify(replay.Encode());
  EXPECT_EQ(forged.outcome, backend::ReplayVerifier::Verdict::Outcome::Refused);
  EXPECT_EQ(forged.error, "the replay does not reproduce the score it claims");
}

}  // namespace
