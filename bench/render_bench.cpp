// Figures for what a person sees: gathering a frame's shapes, drawing them with OpenGL, a frame of
// story stage 1 and of a challenge fight at 1280 x 720 at each graphics quality (with its draw
// calls, triangles, texture megabytes and the memory the fight holds), how far the enemies stand
// out from what is around them in each stage, and the time from starting the program to its first
// frame on screen.
// The drawing figures need a display (an X server such as Xvfb) or SDL's offscreen driver, which is
// chosen when there is no display.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/level/EnemyEvents.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "platform/sdl/SdlBackend.hpp"

extern char** environ;

namespace {

constexpr float kFrame = 1.0f / 60;

void UseADisplay() {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// SKIRMISH_BENCH_RENDERER=gles draws with OpenGL ES 3.0, as on a phone.
platform::SdlBackend* StartBackend(engine::World& world) {
  UseADisplay();
  auto& backend = world.ReplaceSubsystem<platform::SdlBackend>(world);
  platform::SdlBackend::Options options;
  options.vsync = false;  // as fast as it draws
  options.audio = false;
  const char* renderer = std::getenv("SKIRMISH_BENCH_RENDERER");
  options.gles = renderer != nullptr && std::string(renderer) == "gles";
  std::string error;
  return backend.Start(options, error) ? &backend : nullptr;
}

// A camera over a field of boxes, spheres and capsules, every one of them in view.
void MakeField(engine::World& world, int count) {
  engine::SceneObject& camera = world.CreateObject("Camera");
  camera.SetTag(engine::Camera::kMainCameraTag);
  camera.transform().SetPosition({0, 40, -20});
  camera.transform().SetEulerAngles({60, 0, 0});
  camera.AddComponent<engine::Camera>();
  world.CreateObject("Sun").AddComponent<engine::Light>().fogEnd = 0.0f;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& object = world.CreateObject("Shape");
    const float spacing = 40.0f / static_cast<float>(side);
    object.transform().SetPosition({(static_cast<float>(i % side) - side * 0.5f) * spacing, 0.5f,
                                    (static_cast<float>(i / side) - side * 0.5f) * spacing});
    object.transform().SetLocalScale(glm::vec3(spacing * 0.6f));
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.shape = static_cast<engine::MeshShape>(i % 3);
    renderer.color = {0.2f + 0.6f * static_cast<float>(i % 7) / 7.0f, 0.5f, 0.7f, 1.0f};
  }
}

void BM_CollectPerObject(benchmark::State& state) {
  engine::World world;
  MakeField(world, static_cast<int>(state.range(0)));
  engine::RenderList list;
  for (auto _ : state) {
    engine::RenderCollector::Collect(world, 16.0f / 9.0f, list);
    benchmark::DoNotOptimize(list.drawn);
  }
  state.counters["per_1000_objects"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollectPerObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame with the renderer drawing: gathering, shadows, the lit pass, the interface, showing.
void BM_DrawnFramePerObject(benchmark::State& state) {
  engine::World world;
  platform::SdlBackend* backend = StartBackend(world);
  if (backend == nullptr) {
    state.SkipWithError("no display and no offscreen driver");
    return;
  }
  MakeField(world, static_cast<int>(state.range(0)));
  world.Tick(kFrame);
  for (auto _ : state)
    world.Tick(kFrame);
  state.counters["draw_calls"] = static_cast<double>(backend->drawCalls());
  state.counters["per_1000_objects"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1000.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawnFramePerObject)->Arg(0)->Arg(1000)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Story stage 1 as shipped, at 1280 x 720: frames a second.
void BM_StageOneFrame(benchmark::State& state) {
  engine::World::Options options;
  options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
  engine::World world(options);
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  platform::SdlBackend* backend = StartBackend(world);
  if (backend == nullptr || world.Get<engine::Scenes>().LoadSceneNow("1") == nullptr) {
    state.SkipWithError("no display, or stage 1 does not load");
    return;
  }
  world.Tick(kFrame);
  for (auto _ : state)
    world.Tick(kFrame);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageOneFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Megabytes of this process's resident memory, from the kernel's account of it.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      double kilobytes = 0.0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
  }
  return 0.0;
}

// Megabytes of this process's resident memory that are the pages of Mesa's software renderer (its
// driver and the LLVM it compiles shaders with): a phone's GPU driver takes their place, so the
// game's own share of a fight's memory is the resident memory less these.
double SoftwareRendererMegabytes() {
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool renderer = false;
  double kilobytes = 0.0;
  while (std::getline(maps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') != std::string::npos) {
      renderer = line.find("libLLVM") != std::string::npos || line.find("swrast_dri") != std::string::npos ||
                 line.find("libgallium") != std::string::npos;
    } else if (renderer && line.rfind("Rss:", 0) == 0) {
      kilobytes += std::stod(line.substr(4));
    }
  }
  return kilobytes / 1024.0;
}

// Seconds of CPU this thread has used: the game's frame and what it hands the graphics driver (with
// Mesa's software renderer the driver shades vertices on this thread too; the rasterizer runs on
// threads of its own).
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The challenge arena at 1280 x 720 once the first ship has dropped its robots: the ships keep
// coming, and every two seconds a robot blows up and falls, so the frame holds the arena, robots,
// a ship and explosions as a fight does. Frames a second, the most draw calls and triangles of a
// frame, the scene's texture megabytes, the main thread's CPU milliseconds a frame, and resident
// megabytes (with the software renderer's share), at the graphics quality of the argument (0 low,
// 1 medium, 2 high). With GALLIUM_NOOP=1 Mesa takes every command and draws nothing: the CPU a frame
// costs the game and its submission alone.
void BM_ChallengeFightFrame(benchmark::State& state) {
  engine::World::Options options;
  options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
  engine::World world(options);
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  platform::SdlBackend* backend = StartBackend(world);
  if (backend == nullptr || world.Get<engine::Scenes>().LoadSceneNow("ChallengeMode") == nullptr) {
    state.SkipWithError("no display, or the arena does not load");
    return;
  }
  world.Get<engine::RenderSettings>().SetQuality(static_cast<engine::GraphicsQuality>(state.range(0)));
  const engine::TemplateRef explosion =
      world.Get<engine::Resources>().LoadTemplate("Templates/Effects/Explosion");
  world.RunFor(10.0f, kFrame);
  int64_t frame = 0;
  size_t drawCalls = 0;
  size_t triangles = 0;
  const double cpuBefore = ThreadCpuSeconds();
  for (auto _ : state) {
    if (++frame % 120 == 0) {
      for (EnemyEvents* enemy : world.FindAll<EnemyEvents>()) {
        if (!enemy->health || enemy->health->IsDead()) continue;
        explosion.Instantiate(enemy->transform().position(), engine::kIdentity);
        enemy->health->Deal(10000.0f);
        break;
      }
    }
    world.Tick(kFrame);
    drawCalls = std::max(drawCalls, backend->drawCalls());
    triangles = std::max(triangles, backend->triangles());
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = static_cast<double>(drawCalls);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["texture_mb"] = static_cast<double>(backend->textureBytes()) / (1024.0 * 1024.0);
  state.counters["cpu_ms"] =
      (ThreadCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(std::max<int64_t>(frame, 1));
  state.counters["resident_mb"] = ResidentMegabytes();
  state.counters["software_renderer_mb"] = SoftwareRendererMegabytes();
}
BENCHMARK(BM_ChallengeFightFrame)
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);
// Ten seconds of the same fight at "high", however fast the frames run: with GALLIUM_NOOP=1 a time
// goal would play thousands of frames, far past a fight's length.
BENCHMARK(BM_ChallengeFightFrame)->Arg(2)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// The relative luminance of a pixel as shown.
double Luminance(const uint8_t* rgb) {
  auto linear = [](uint8_t byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

// How far the enemies stand out in a stage once its fight is on: the same frame is drawn with and
// without the enemies (paused, shadows off, so nothing else changes), the pixels that differ are
// the enemies', and their mean luminance is set against the mean luminance of what the second
// frame shows in their place, as a contrast ratio ((brighter + 0.05) / (darker + 0.05): 1 is none,
// 21 black on white). Also the share of the screen the enemies cover, and the two luminances (0 to 1).
void BM_EnemyContrast(benchmark::State& state, const char* stage) {
  engine::World::Options options;
  options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
  engine::World world(options);
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  platform::SdlBackend* backend = StartBackend(world);
  if (backend == nullptr || world.Get<engine::Scenes>().LoadSceneNow(stage) == nullptr) {
    state.SkipWithError("no display, or the stage does not load");
    return;
  }
  world.RunFor(14.0f, kFrame);
  world.time().SetTimeScale(0.0f);
  for (engine::Light* light : world.FindAll<engine::Light>())
    light->shadows = false;
  double ratio = 0.0;
  double share = 0.0;
  double enemyLuminance = 0.0;
  double surroundLuminance = 0.0;
  for (auto _ : state) {
    world.Tick(kFrame);
    const engine::FrameImage with = engine::ScreenCapture::Capture(world);
    std::vector<engine::MeshRenderer*> hidden;
    for (EnemyEvents* enemy : world.FindAll<EnemyEvents>()) {
      for (engine::MeshRenderer* look : world.FindAll<engine::MeshRenderer>()) {
        if (&look->transform().root() == &enemy->transform().root() && look->enabled())
          hidden.push_back(look);
      }
    }
    for (engine::MeshRenderer* look : hidden)
      look->SetEnabled(false);
    world.Tick(kFrame);
    const engine::FrameImage without = engine::ScreenCapture::Capture(world);
    for (engine::MeshRenderer* look : hidden)
      look->SetEnabled(true);
    double enemy = 0.0;
    double behind = 0.0;
    size_t pixels = 0;
    for (size_t i = 0; i + 3 < with.rgba.size() && i + 3 < without.rgba.size(); i += 4) {
      const int difference = std::abs(with.rgba[i] - without.rgba[i]) +
                             std::abs(with.rgba[i + 1] - without.rgba[i + 1]) +
                             std::abs(with.rgba[i + 2] - without.rgba[i + 2]);
      if (difference < 24) continue;
      enemy += Luminance(&with.rgba[i]);
      behind += Luminance(&without.rgba[i]);
      ++pixels;
    }
    if (pixels == 0) {
      state.SkipWithError("no enemy in view");
      return;
    }
    const double le = enemy / static_cast<double>(pixels);
    const double ls = behind / static_cast<double>(pixels);
    ratio = (std::max(le, ls) + 0.05) / (std::min(le, ls) + 0.05);
    share = static_cast<double>(pixels) / static_cast<double>(with.rgba.size() / 4);
    enemyLuminance = le;
    surroundLuminance = ls;
  }
  state.counters["contrast"] = ratio;
  state.counters["enemy_screen_share"] = share;
  state.counters["enemy_luminance"] = enemyLuminance;
  state.counters["surround_luminance"] = surroundLuminance;
}
BENCHMARK_CAPTURE(BM_EnemyContrast, stage1, "1")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnemyContrast, stage2, "2")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnemyContrast, stage3, "3")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnemyContrast, stage4, "4")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnemyContrast, arena, "ChallengeMode")->Iterations(1)->Unit(benchmark::kMillisecond);

// From starting the built program on stage 1 until it says its first frame is on the screen.
void BM_StartToFirstFrame(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const std::string data = "/tmp/skirmish-bench-data-" + std::to_string(getpid());
  for (auto _ : state) {
    std::vector<std::string> words{SKIRMISH_PROGRAM, "--scene", "1", "--frames", "1", "--data-dir", data};
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) break;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char chunk[4096];
    bool shown = false;
    while (!shown) {
      const ssize_t got = read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      said.append(chunk, static_cast<size_t>(got));
      shown = said.find("first frame shown") != std::string::npos;
    }
    const auto end = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!shown) {
      state.SkipWithError("the program showed no frame");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
