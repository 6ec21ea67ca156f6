// The built game program, started as a child process the way a player or a script starts it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ChildProcess.hpp"
#include "app/ChildProgram.hpp"
#include "app/skirmish/BuildInfo.hpp"
#include "app/skirmish/Game.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"
#include "support/CaseName.hpp"
#include "support/Files.hpp"
#include "support/ScriptedServer.hpp"
#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

class ProgramTest : public testing::Test {
 protected:
  // Runs the autopilot for the same seed headless and in an offscreen window, with `extra` flags.
  void ExpectTheSameRunInAWindow(const std::vector<std::string>& extra);

  // What is left of a run once the child is gone: its exit code and its output, read after the end
  // and therefore complete.
  struct Run {
    int exitCode;
    std::string output;
    std::string lastLine;
  };

  Run RunToTheEnd(const std::vector<std::string>& arguments) {
    // The second folder becomes the child's XDG_DATA_HOME, so a run without --data-dir stays
    // inside the test's folder too.
    Child child(arguments, folder.path() / "output.txt", folder.path() / "xdg");
    EXPECT_TRUE(child.started());
    const int code = child.Wait();
    return {code, child.Output(), child.LastLine()};
  }
  std::vector<std::string> WithData(std::vector<std::string> arguments) const {
    // Works on its own copy of the arguments and puts the option in front, so the caller's
    // arguments keep their order behind it.
    arguments.insert(arguments.begin(), {"--data-dir", dataDir().string()});
    return arguments;
  }
  fs::path dataDir() const { return folder.path() / "data"; }

  TempDir folder;
};

TEST_F(ProgramTest, ACleanRunEndsWithTheSummaryAfterTheTeardown) {
  const Run run = RunToTheEnd(WithData({"--headless", "--frames", "3"}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The splash loads the menu at once: three frames reach it.
  EXPECT_EQ(run.lastLine, "skirmish: 3 frames, 0.05 s of game time, scene MainMenu, 0 error lines")
      << run.output;
  // The teardown closed the preference store: its write-ahead log is folded in and gone.
  EXPECT_TRUE(fs::exists(dataDir() / "preferences.sqlite"));
  EXPECT_FALSE(fs::exists(dataDir() / "preferences.sqlite-wal")) << "the store was never closed";
}

// What a running program has mapped into its memory (/proc/<pid>/maps).
std::string MappedBy(const Child& child) {
  return ReadFile("/proc/" + std::to_string(child.pid()) + "/maps");
}

// The file of a library this process has loaded, by a part of its name.
fs::path MappedLibrary(const std::string& part) {
  std::istringstream lines(ReadFile("/proc/self/maps"));
  for (std::string line; std::getline(lines, line);) {
    if (const size_t at = line.find('/'); at != std::string::npos && line.find(part) != std::string::npos)
      return line.substr(at);
  }
  return {};
}

// SDL's offscreen driver opens a window without a display; the graphics stack leaks a little at exit,
// which is not ours to fix.
const Child::Variables kOffscreenWindow = {
    {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};

// The window back end is loaded for a windowed run, and a headless run maps none of it, nor SDL.
TEST_F(ProgramTest, OnlyAWindowedRunLoadsTheWindowBackEndAndWithItSdl) {
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "headless");
    std::vector<std::string> words = childprogram::Words(WithData({"--frames", "2000000000"}));
    if (!windowed) words.emplace_back("--headless");
    Child child(CommandWords{words}, folder.path() / "output.txt", folder.path() / "xdg",
                windowed ? kOffscreenWindow : Child::Variables{});
    ASSERT_TRUE(child.Says("the run after the current frame")) << child.Output();
    const std::string mapped = MappedBy(child);
    EXPECT_EQ(child.Output().find(" in a window;") != std::string::npos, windowed) << child.Output();
    EXPECT_EQ(mapped.find("/skirmish-window.so") != std::string::npos, windowed) << mapped;
    EXPECT_EQ(mapped.find("/libSDL2") != std::string::npos, windowed) << mapped;
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), 128 + SIGINT) << child.Output();
    EXPECT_TRUE(child.LastLine().ends_with(", 0 error lines, stopped by SIGINT")) << child.Output();
  }
}

// A program whose window back end is missing, is not a library, or is a library without the entry
// point says so in one warning and plays headless, as when a window cannot be opened.
struct BrokenWindowCase {
  const char* name;
  const char* module;  // what lies beside the program as its window back end; empty: nothing
  const char* warning;
};

class WithoutAWorkingWindowBackEnd : public ProgramTest,
                                     public testing::WithParamInterface<BrokenWindowCase> {};

TEST_P(WithoutAWorkingWindowBackEnd, TheRunGoesOnHeadlessAfterOneWarning) {
  const BrokenWindowCase& c = GetParam();
  // A link, not a copy: /proc/self/exe then names this folder, where the program looks.
  const fs::path program = folder.path() / "bin" / "skirmish";
  fs::create_directories(program.parent_path());
  std::error_code linked;
  fs::create_hard_link(SKIRMISH_PROGRAM, program, linked);
  if (linked) fs::copy_file(SKIRMISH_PROGRAM, program);
  const fs::path module = program.parent_path() / "skirmish-window.so";
  if (std::string(c.module) == "text") WriteFile(module, "not a library");
  if (std::string(c.module) == "library") fs::copy_file(MappedLibrary("/libz.so"), module);

  Child::Variables variables = kOffscreenWindow;
  variables.emplace_back("SKIRMISH_CONTENT_DIR", SKIRMISH_SOURCE_CONTENT_DIR);
  Child child(CommandWords{{program.string(), "--data-dir", dataDir().string(), "--frames", "3"}},
              folder.path() / "output.txt", folder.path() / "xdg", variables);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.Wait(), 0) << child.Output();
  const std::string output = child.Output();
  // Which of the splash and the menu it ends in is the menu load's business, not the window's.
  EXPECT_TRUE(child.LastLine().starts_with("skirmish: 3 frames, 0.05 s of game time, scene ") &&
              child.LastLine().ends_with(", 0 error lines"))
      << output;
  EXPECT_NE(output.find(", headless;"), std::string::npos) << output;
  size_t warnings = 0;
  for (size_t at = output.find("[warning]"); at != std::string::npos; at = output.find("[warning]", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << output;
  EXPECT_NE(output.find("[warning] skirmish: no window (" + std::string(c.warning)), std::string::npos)
      << output;
  EXPECT_NE(output.find("); running headless\n"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Program, WithoutAWorkingWindowBackEnd,
                         testing::Values(BrokenWindowCase{"Missing", "", "no window back end: neither "},
                                         BrokenWindowCase{"NotALibrary", "text",
                                                          "the window back end cannot be loaded: "},
                                         BrokenWindowCase{"NoEntryPoint", "library", "the window back end "}),
                         CaseName());

// One build id names the program everywhere: its version and commit, and the pack built with it.
TEST_F(ProgramTest, VersionNamesTheBuildItsCommitAndThePackItWasBuiltWith) {
  const Run run = RunToTheEnd({"--version"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string build(app::BuildInfo::BuildId());
  EXPECT_TRUE(build.starts_with(std::string(app::BuildInfo::Version()) + "+" +
                                std::string(app::BuildInfo::Commit().substr(0, 12))))
      << build;
  EXPECT_LE(build.size(), 32u) << "what analytics takes";
  const std::string pack = ReadFile(std::string(SKIRMISH_CONTENT_PACK) + ".sha256").substr(0, 64);
  for (const std::string& line :
       {"skirmish " + std::string(app::BuildInfo::Version()), "build " + build,
        "commit " + std::string(app::BuildInfo::Commit()), "content pack sha256 " + pack,
        "content " + fs::canonical(SKIRMISH_SOURCE_CONTENT_DIR).string() + " (a folder)"})
    EXPECT_NE(run.output.find(line + (line.starts_with("commit") ? "" : "\n")), std::string::npos) << line;
}

TEST_F(ProgramTest, TheSplashHandsOverToTheMainMenu) {
  const Run run = RunToTheEnd(WithData({"--headless", "--seconds", "6"}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The run is bounded by game time here: 6 s at 60 frames a second are 360 frames.
  EXPECT_EQ(run.lastLine, "skirmish: 360 frames, 6.00 s of game time, scene MainMenu, 0 error lines")
      << run.output;
}

TEST_F(ProgramTest, TheDefaultDataFolderIsTheUsersOwn) {
  const Run run = RunToTheEnd({"--frames", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // With no --data-dir the program uses the skirmish folder under XDG_DATA_HOME, which Child set
  // to xdg.
  EXPECT_TRUE(fs::exists(folder.path() / "xdg" / "skirmish" / "preferences.sqlite"));
}

TEST_F(ProgramTest, AnErrorInTheSettingsFileCountsAndFailsTheRun) {
  WriteFile(dataDir() / "settings.json", "{\"packageId\": 7, \"backendUrl\": ");
  const Run run = RunToTheEnd(WithData({"--frames", "2"}));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("settings file"), std::string::npos) << run.output;
  EXPECT_EQ(run.lastLine, "skirmish: 2 frames, 0.03 s of game time, scene Splash, 1 error line")
      << run.output;
}

TEST_F(ProgramTest, SettingsOfTheWrongKindAreErrorsAndUnknownOnesWarnings) {
  WriteFile(dataDir() / "settings.json", R"({"packageId": 7, "backendURL": "http://typo"})");
  const Run run = RunToTheEnd(WithData({"--frames", "1"}));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("[error] settings file " + (dataDir() / "settings.json").string() +
                            ": 'packageId' should be text; it is ignored"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[warning] settings file " + (dataDir() / "settings.json").string() +
                            ": unknown key 'backendURL' is ignored"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.lastLine.find(", 1 error line"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, AnAutopilotRunEndsWithItsSummaryAndTheSameSeedGivesTheSameOne) {
  // Two players at once, each with a data folder (and so an account on a bundled backend) of its
  // own: the run waits for every answer, so how fast each backend is changes nothing.
  auto start = [&](const std::string& name) {
    return std::make_unique<Child>(std::vector<std::string>{"--data-dir", (folder.path() / name).string(),
                                                            "--autopilot", "--seed", "3", "--seconds", "25"},
                                   folder.path() / (name + ".txt"), folder.path() / "xdg");
  };
  const std::unique_ptr<Child> first = start("first");
  const std::unique_ptr<Child> second = start("second");
  ASSERT_EQ(first->Wait(), 0) << first->Output();
  ASSERT_EQ(second->Wait(), 0) << second->Output();
  // Holds as long as the summary carries nothing that belongs to one run alone, such as a path, a
  // port or the real time taken. Adding such a value to it would break this comparison.
  EXPECT_EQ(first->LastLine(), second->LastLine()) << first->Output() << second->Output();

  const std::string line = first->LastLine();
  ASSERT_EQ(line.rfind("run summary: ", 0), 0u) << first->Output();
  // The prefix "run summary: " is 13 characters long. With exceptions turned off, text that is not
  // JSON gives a discarded value, which the check for an object then reports together with the
  // line.
  const nlohmann::json summary = nlohmann::json::parse(line.substr(13), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << line;
  // 25 s at 60 frames a second.
  EXPECT_EQ(summary["frames"], 1500);
  EXPECT_EQ(summary["seconds"], 25.0);
  EXPECT_EQ(summary["scene"], "ChallengeMode") << "the autopilot pressed the challenge button";
  EXPECT_EQ(summary["state"], "GamePlay") << "the run stopped after 25 s, in the middle of the fight";
  EXPECT_EQ(summary["score"], summary["kills"]);
  EXPECT_EQ(summary["score_submitted"], false);
  EXPECT_EQ(summary["seed"], 3);
  EXPECT_EQ(summary["errors"], 0);
}

// In a window the autopilot plays the headless run, shown: the same frames and answers, so the
// same summary over the same seed. With fingers on the on-screen controls (`--touch`) as well.
void ProgramTest::ExpectTheSameRunInAWindow(const std::vector<std::string>& extra) {
  auto start = [&](const std::string& name, bool window) {
    std::vector<std::string> arguments{
        "--data-dir", (folder.path() / name).string(), "--autopilot", "--seed", "4", "--seconds", "16"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Child::Variables variables;
    if (window) {
      // The offscreen driver is a window without a display; no frame cap, so the test takes no longer
      // than the run. The OpenGL stack leaks a little at exit, which is not ours to report.
      WriteFile(folder.path() / name / "settings.json", R"({"maxFramesPerSecond": 100000})");
      variables = {
          {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    } else {
      arguments.push_back("--headless");
    }
    return std::make_unique<Child>(arguments, folder.path() / (name + ".txt"), folder.path() / "xdg",
                                   variables);
  };
  const std::unique_ptr<Child> headless = start("headless", false);
  const std::unique_ptr<Child> windowed = start("windowed", true);
  ASSERT_EQ(headless->Wait(), 0) << headless->Output();
  ASSERT_EQ(windowed->Wait(), 0) << windowed->Output();
  ASSERT_NE(windowed->Output().find("in a window"), std::string::npos) << windowed->Output();
  EXPECT_EQ(windowed->LastLine(), headless->LastLine()) << windowed->Output() << headless->Output();
  const nlohmann::json summary = nlohmann::json::parse(headless->LastLine().substr(13), nullptr, false);
  EXPECT_GT(summary.value("kills", 0), 0) << "it turned and fired";
}

TEST_F(ProgramTest, TheAutopilotInAWindowPlaysTheRunItPlaysHeadless) {
  ExpectTheSameRunInAWindow({});
}

TEST_F(ProgramTest, TheAutopilotWithFingersInAWindowPlaysTheRunItPlaysHeadless) {
  ExpectTheSameRunInAWindow({"--touch"});
}

// As on a phone: OpenGL ES, in a window (SDL's offscreen driver), the autopilot fighting in the
// challenge arena in real time. The OpenGL stack leaks a little at exit, which is not ours to fix.
TEST_F(ProgramTest, TheAutopilotPlaysInAWindowOnOpenGlEs) {
  Child child(
      WithData({"--gles", "--autopilot", "--scene", "ChallengeMode", "--frames", "300"}),
      folder.path() / "output.txt", folder.path() / "xdg",
      {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_EQ(child.Wait(), 0) << child.Output();
  EXPECT_NE(child.Output().find("renderer: OpenGL ES 3"), std::string::npos) << child.Output();
  const std::string line = child.LastLine();
  ASSERT_EQ(line.rfind("run summary: ", 0), 0u) << child.Output();
  const nlohmann::json summary = nlohmann::json::parse(line.substr(13), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << line;
  EXPECT_EQ(summary["frames"], 300);
  EXPECT_EQ(summary["level"], "ChallengeMode");
  EXPECT_EQ(summary["state"], "GamePlay") << "stopped after 300 frames, in the fight";
  EXPECT_EQ(summary["errors"], 0) << child.Output();
}

// One command line the program turns down. A leading @ in an argument, and an @ in the expected
// line, stand for the test's folder, whose path is not known when the table is built.
struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  int exitCode;
  std::string line;  // the last line of the output, after the data folder's path where it has one
};

// ProgramTest is already a testing::Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RefusedRun : public ProgramTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRun, SaysWhyAndFails) {
  WriteFile(folder.path() / "a-file", "x");
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments) {
    // "@a-file/data" becomes the path of a-file/data below the test's folder.
    if (argument.starts_with("@")) argument = (folder.path() / argument.substr(1)).string();
  }
  const Run run = RunToTheEnd(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
  std::string expected = GetParam().line;
  if (const size_t at = expected.find('@'); at != std::string::npos) {
    // The path runs from the @ to the next space. In "skirmish: the data folder @a-file cannot be
    // used", at is 26 and end is 33: seven characters are replaced by the full path of "a-file". A
    // file name with a space in it would be cut short.
    const size_t end = expected.find(' ', at);
    expected.replace(at, end - at, (folder.path() / expected.substr(at + 1, end - at - 1)).string());
  }
  EXPECT_EQ(run.lastLine, expected) << run.output;
}

// Exit code 2 is for a command line that is refused as such, 1 for one that is well formed but
// names something unusable. The limit on seconds follows from the one on frames: 2147483647 / 60
// is 35791394.1, so 35791394 is the last whole second that fits.
INSTANTIATE_TEST_SUITE_P(
    Program, RefusedRun,
    testing::Values(
        RefusedCase{
            "AutopilotUnderAutomation",
            {"--autopilot", "--automation"},
            2,
            "skirmish: --autopilot and --automation exclude each other: both would work the controls"},
        RefusedCase{"BackendOfAnotherScheme",
                    {"--backend", "file:///etc/passwd"},
                    2,
                    "skirmish: --backend needs an http:// or https:// address, got 'file:///etc/passwd'"},
        RefusedCase{
            "TooManySeconds",
            {"--seconds", "1e10"},
            2,
            "skirmish: --seconds '1e10' is out of range: at most 35791394 seconds (2147483647 frames)"},
        RefusedCase{"TooManyFrames",
                    {"--frames", "99999999999"},
                    2,
                    "skirmish: --frames '99999999999' is out of range: at most 2147483647 frames"},
        RefusedCase{"DataFolderIsAFile",
                    {"--data-dir", "@a-file"},
                    1,
                    "skirmish: the data folder @a-file cannot be used: it is not a folder"},
        RefusedCase{
            "DataFolderBelowAFile",
            {"--data-dir", "@a-file/data"},
            1,
            "skirmish: the data folder @a-file/data cannot be used: it cannot be made (Not a directory)"},
        RefusedCase{"UnknownScene",
                    {"--data-dir", "@data", "--scene", "Nowhere"},
                    1,
                    "skirmish: the scene 'Nowhere' cannot be loaded"}),
    CaseName());

struct SignalCase {
  // Also the text expected at the end of the summary, so it has to be the signal's own name.
  const char* name;
  int signal;
};

class StoppedBySignal : public ProgramTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(StoppedBySignal, FinishesTheFrameTearsDownAndExitsAsTheSignalSays) {
  const int signal = GetParam().signal;
  const std::string name = GetParam().name;
  // Below the limit of 2147483647 frames, and far more than can run before the signal comes.
  Child child(WithData({"--frames", "2000000000"}), folder.path() / "output.txt", folder.path() / "xdg");
  ASSERT_TRUE(child.started());
  // The signal has to wait for this line: sent before the program handles signals, it would kill
  // the process by default, with no teardown and no summary.
  ASSERT_TRUE(child.Says("stops the run after the current frame")) << child.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the frames
  child.Signal(signal);
  // Wait gives this number both for a child killed by the signal and for one that returns 128 +
  // signal itself. It takes the summary and the closed store below to show that the program ended
  // in order.
  EXPECT_EQ(child.Wait(), 128 + signal) << child.Output();
  const std::string last = child.LastLine();
  EXPECT_TRUE(last.starts_with("skirmish: ")) << child.Output();
  EXPECT_TRUE(last.ends_with(", 0 error lines, stopped by " + name)) << child.Output();
  // The last connection to close folds the write-ahead log into the store and removes it: a store
  // that was closed at all, after its final commit.
  EXPECT_TRUE(fs::exists(dataDir() / "preferences.sqlite"));
  EXPECT_FALSE(fs::exists(dataDir() / "preferences.sqlite-wal")) << "the store was never closed";
}

INSTANTIATE_TEST_SUITE_P(Program, StoppedBySignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM}),
                         CaseName());

TEST_F(ProgramTest, ASignalCutsShortTheWaitOnABackendThatHangs) {
  ScriptedServer hung({ScriptedServer::Held(200, "{}")});
  // A time limit far beyond the test's, so that only the signal can end the wait for the login.
  WriteFile(dataDir() / "settings.json", R"({"backendTimeoutSeconds": 3600})");
  Child child(WithData({"--headless", "--scene", "OnlineCheck", "--frames", "2000000000", "--backend",
                        hung.address()}),
              folder.path() / "output.txt", folder.path() / "xdg");
  ASSERT_TRUE(child.Says("stops the run after the current frame")) << child.Output();
  for (int i = 0; i < 600 && hung.requestCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(hung.requestCount(), 1u) << "the login is under way";
  child.Signal(SIGTERM);
  ASSERT_TRUE(child.EndsWithin(std::chrono::seconds(20))) << "the run still waits on the backend";
  EXPECT_EQ(child.Wait(), 128 + SIGTERM) << child.Output();
  EXPECT_TRUE(child.LastLine().ends_with(", scene OnlineCheck, 0 error lines, stopped by SIGTERM"))
      << child.Output();
}

TEST_F(ProgramTest, AFileSizeLimitIsAFullDiskForEveryWriterAndTheRunEndsWithItsSummary) {
  fs::create_directories(dataDir());
  {
    engine::World::Options options;
    options.dataDir = dataDir();
    engine::World world(options);
    world.Get<engine::Preferences>().SetString("earlier", "kept");
  }
  // Past 16 KB a write fails: every store's shared-memory index (32 KB) gets there, whatever the
  // stores hold.
  Child child(CommandWords{{"/bin/sh", "-c", "ulimit -f 16 && exec \"$@\"", "sh", SKIRMISH_PROGRAM,
                            "--data-dir", dataDir().string(), "--headless", "--frames", "400"}},
              folder.path() / "output.txt", folder.path() / "xdg");
  const int code = child.Wait();
  const std::string output = child.Output();
  EXPECT_NE(code, 128 + SIGXFSZ) << output;
  // The writes that failed are error lines; the run goes on to its summary.
  EXPECT_NE(output.find("[error] "), std::string::npos) << output;
  EXPECT_EQ(code, 1) << output;
  EXPECT_TRUE(child.LastLine().starts_with("skirmish: 400 frames, 6.67 s of game time, scene MainMenu, "))
      << output;
  engine::World::Options options;
  options.dataDir = dataDir();
  engine::World world(options);
  EXPECT_EQ(world.Get<engine::Preferences>().GetString("earlier"), "kept");
}

TEST_F(ProgramTest, SkirmishBackendUnderAFileSizeLimitSaysWhyItCannotStart) {
  Child backend(CommandWords{{"/bin/sh", "-c", "ulimit -f 16 && exec \"$@\"", "sh", SKIRMISH_BACKEND_PROGRAM,
                              "--port", "0", "--db", (folder.path() / "b.sqlite").string()}},
                folder.path() / "backend.txt", folder.path() / "xdg");
  EXPECT_EQ(backend.Wait(), 1) << "not ended by SIGXFSZ: " << backend.Output();
  EXPECT_TRUE(backend.LastLine().starts_with("skirmish-backend: ")) << backend.Output();
}

TEST_F(ProgramTest, TheGameLogsInToASkirmishBackendNamedByItsAddressAlone) {
  // The README's recipe: a backend started on its own, the game pointed at it with --backend.
  Child backend(
      CommandWords{{SKIRMISH_BACKEND_PROGRAM, "--port", "0", "--db", (folder.path() / "b.sqlite").string()}},
      folder.path() / "backend.txt", folder.path() / "xdg");
  ASSERT_TRUE(backend.Says("listening on ")) << backend.Output();
  const std::string said = backend.Output();
  const size_t at = said.find("http://");
  const std::string address = said.substr(at, said.find('\n', at) - at);
  const Run run = RunToTheEnd(
      WithData({"--headless", "--scene", "OnlineCheck", "--frames", "120", "--backend", address}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Something went wrong"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("bundled backend"), std::string::npos) << run.output;
  EXPECT_TRUE(run.lastLine.ends_with(", scene OnlineCheck, 0 error lines")) << run.output;
  backend.Signal(SIGTERM);
  EXPECT_EQ(backend.Wait(), 0) << backend.Output();
}

TEST(GameSettings, HoldThePackageIdUnlessTheFileSaysOtherwise) {
  TempDir dataDir;
  engine::Log::Capture log;
  {
    engine::World::Options options;
    options.dataDir = dataDir.path();
    engine::World world(options);
    world.ReplaceSubsystem<engine::Settings>(app::Game::ReadSettings(dataDir.path()));
    EXPECT_EQ(world.Get<engine::Platform>().PackageId(), "com.harrowdale.skirmish");
    EXPECT_EQ(world.Get<engine::Platform>().Build(), app::BuildInfo::BuildId());
  }
  WriteFile(dataDir.path() / "settings.json",
            R"({"packageId": "com.example.other", "backendUrl": "http://x"})");
  const engine::Settings settings = app::Game::ReadSettings(dataDir.path());
  EXPECT_EQ(settings.GetString(engine::Platform::kPackageIdSetting), "com.example.other");
  EXPECT_EQ(settings.GetString("backendUrl"), "http://x");
  EXPECT_EQ(log.Count(engine::Log::Level::Warning) + log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace

namespace {

TEST_F(ProgramTest, WithoutAnOutsideBackendTheGameStartsItsOwnAndKeepsItsFilesToItsPlayer) {
  const Run run = RunToTheEnd(WithData({"--scene", "OnlineCheck", "--frames", "30"}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The text stops before the port, which may differ from run to run.
  EXPECT_NE(run.output.find("backend: the bundled backend answers on http://127.0.0.1:"), std::string::npos)
      << run.output;
  for (const char* file : {"backend.sqlite", "preferences.sqlite"}) {
    ASSERT_TRUE(fs::exists(dataDir() / file)) << file;
    // Keeps just the bits for the group and for others. Mode 0600 leaves none of them, while 0644
    // would leave 0044 and fail.
    EXPECT_EQ(fs::status(dataDir() / file).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none)
        << file;
  }
}

}  // namespace
