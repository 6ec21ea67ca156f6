// What a window costs the machine: the built program shown (SDL's offscreen driver, Mesa's software
// OpenGL) on the main menu and in a challenge fight, for ten seconds of frames, with the frame cap and
// without it, and with the software renderer's drawing on one thread of its own (LP_NUM_THREADS=1,
// nearer to a graphics card that draws while the game's thread waits). Counters: the cores it kept
// busy (its CPU seconds over the wall-clock seconds, the start included) and the frames a second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kFrames = 600;

struct Cost {
  double cores = 0.0;
  double framesPerSecond = 0.0;
};

// One windowed run of `kFrames` frames on `scene`; the cap raised out of the way when `capped` is
// false.
Cost RunShown(const std::string& scene, bool capped, bool oneRenderThread) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("skirmish-frame-cap-" + std::to_string(getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  if (!capped) std::ofstream(data / "settings.json") << R"({"maxFramesPerSecond": 100000})";
  std::vector<std::string> words{SKIRMISH_PROGRAM,        "--scene",    scene,        "--frames",
                                 std::to_string(kFrames), "--data-dir", data.string()};
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  if (oneRenderThread) environment.emplace_back("LP_NUM_THREADS=1");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (!text.starts_with("SDL_VIDEODRIVER=") && !text.starts_with("SDL_AUDIODRIVER="))
      environment.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  Cost cost;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.cores = cpu / wall;
    cost.framesPerSecond = kFrames / wall;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::filesystem::remove_all(data);
  return cost;
}

void Measure(benchmark::State& state, const std::string& scene, bool capped, bool oneRenderThread = false) {
  Cost cost;
  for (auto _ : state)
    cost = RunShown(scene, capped, oneRenderThread);
  state.counters["cores"] = cost.cores;
  state.counters["fps"] = cost.framesPerSecond;
}

void BM_MenuCapped(benchmark::State& state) {
  Measure(state, "MainMenu", true);
}
void BM_MenuCappedOneRenderThread(benchmark::State& state) {
  Measure(state, "MainMenu", true, true);
}
void BM_MenuUncapped(benchmark::State& state) {
  Measure(state, "MainMenu", false);
}
void BM_FightCapped(benchmark::State& state) {
  Measure(state, "ChallengeMode", true);
}
void BM_FightCappedOneRenderThread(benchmark::State& state) {
  Measure(state, "ChallengeMode", true, true);
}
void BM_FightUncapped(benchmark::State& state) {
  Measure(state, "ChallengeMode", false);
}

BENCHMARK(BM_MenuCapped)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MenuCappedOneRenderThread)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MenuUncapped)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FightCapped)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FightCappedOneRenderThread)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FightUncapped)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
