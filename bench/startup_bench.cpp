// From starting the built program until its first frame: the answer to the first frame asked for
// under automation. On the main menu that is the first frame whose input step reaches the menu; on
// the splash (build index 0) it is the first frame of a plain start. Headless, and in a window when
// there is a display (run under xvfb-run); on a fresh data folder (the first start of an
// installation) and on one used before. And headless from the pack of an installation (the build's
// pack and program laid out as the install rules lay them) against the build tree's program, which
// reads the content folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Starts the program on `scene` (empty: the first of the build), asks for one frame and waits for its
// answer; the seconds it took, or a negative number when the program answered nothing.
double SecondsToFirstFrame(const std::string& program, bool headless, const std::string& data,
                           const std::string& scene) {
  std::vector<std::string> words{program, "--automation", "--data-dir", data};
  if (!scene.empty()) words.insert(words.end(), {"--scene", scene});
  if (headless) words.emplace_back("--headless");
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  int in[2];
  int out[2];
  if (pipe(in) != 0) return -1.0;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return -1.0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  const std::string ask = "{\"op\":\"step\",\"frames\":1}\n";
  bool answered = false;
  if (spawned == 0 && write(in[1], ask.data(), ask.size()) == static_cast<ssize_t>(ask.size())) {
    std::string said;
    char chunk[4096];
    while (!answered) {
      const ssize_t got = read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      said.append(chunk, static_cast<size_t>(got));
      answered = said.find("\"frames\":1") != std::string::npos;
    }
  }
  const auto end = std::chrono::steady_clock::now();
  close(in[1]);  // the end of the input ends the session
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return answered ? std::chrono::duration<double>(end - start).count() : -1.0;
}

// range(0): 1 headless, 0 in a window; range(1): 1 on a data folder used before, 0 on a fresh one.
void StartToFirstFrame(benchmark::State& state, const std::string& program, const std::string& scene) {
  const bool headless = state.range(0) == 1;
  const bool returning = state.range(1) == 1;
  if (!headless && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const std::string data = "/tmp/skirmish-startup-bench-" + std::to_string(getpid());
  std::filesystem::remove_all(data);
  if (returning && SecondsToFirstFrame(program, headless, data, scene) < 0.0) {
    state.SkipWithError("the program answered nothing");
    return;
  }
  for (auto _ : state) {
    if (!returning) std::filesystem::remove_all(data);
    const double seconds = SecondsToFirstFrame(program, headless, data, scene);
    if (seconds < 0.0) {
      state.SkipWithError("the program answered nothing");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(data);
}

// Each figure for the program built beside this one and, when SKIRMISH_BASELINE_PROGRAM names another
// build of it (an older commit's), for that one too, so that before and after come from one run.
[[maybe_unused]] const bool registered = [] {
  std::vector<std::pair<std::string, std::string>> programs{{"built", SKIRMISH_PROGRAM}};
  if (const char* baseline = std::getenv("SKIRMISH_BASELINE_PROGRAM"); baseline != nullptr && *baseline != 0)
    programs.emplace_back("baseline", baseline);
  // The main menu's first frame is the first whose input step reaches the menu; the splash is the
  // first scene of a plain start.
  const std::vector<std::pair<std::string, std::string>> starts{{"StartToInteractiveMenu", "MainMenu"},
                                                                {"StartToFirstSplashFrame", ""}};
  for (const auto& [what, scene] : starts) {
    for (const auto& [label, program] : programs) {
      benchmark::RegisterBenchmark(("BM_" + what + "/" + label).c_str(),
                                   [program = program, scene = scene](benchmark::State& state) {
                                     StartToFirstFrame(state, program, scene);
                                   })
          ->ArgNames({"headless", "returning"})
          ->Args({1, 0})
          ->Args({1, 1})
          ->Args({0, 0})
          ->Args({0, 1})
          ->UseManualTime()
          ->Iterations(10)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

// The build's program, window back end and pack as an installation lays them out, in a folder of its own.
class Installation {
 public:
  Installation() {
    std::filesystem::create_directories(root_ / "bin");
    std::filesystem::create_directories(root_ / "share" / "skirmish");
    // A copy, not a link: the program finds its pack from where its own file is.
    std::filesystem::copy_file(SKIRMISH_PROGRAM, program());
    std::filesystem::copy_file(SKIRMISH_CONTENT_PACK, root_ / "share" / "skirmish" / "skirmish.pak");
    // The window back end, where an install keeps it (a build that links it in has none).
    const std::filesystem::path module =
        std::filesystem::path(SKIRMISH_PROGRAM).parent_path() / "skirmish-window.so";
    if (std::filesystem::exists(module)) {
      std::filesystem::create_directories(root_ / "lib" / "skirmish");
      std::filesystem::copy_file(module, root_ / "lib" / "skirmish" / "skirmish-window.so");
    }
  }
  ~Installation() { std::filesystem::remove_all(root_); }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;
  std::string program() const { return (root_ / "bin" / "skirmish").string(); }

 private:
  std::filesystem::path root_ = "/tmp/skirmish-startup-bench-install-" + std::to_string(getpid());
};

// range(0): 1 from the pack of an installation, 0 from the content folder; headless, on a data
// folder used before.
void BM_StartToInteractiveMenuFromThePack(benchmark::State& state) {
  const Installation installation;
  const std::string program = state.range(0) == 1 ? installation.program() : std::string(SKIRMISH_PROGRAM);
  const std::string data = "/tmp/skirmish-startup-bench-" + std::to_string(getpid());
  std::filesystem::remove_all(data);
  if (SecondsToFirstFrame(program, true, data, "MainMenu") < 0.0) {
    state.SkipWithError("the program answered nothing");
    return;
  }
  for (auto _ : state) {
    const double seconds = SecondsToFirstFrame(program, true, data, "MainMenu");
    if (seconds < 0.0) {
      state.SkipWithError("the program answered nothing");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToInteractiveMenuFromThePack)
    ->ArgNames({"pack"})
    ->Args({0})
    ->Args({1})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
