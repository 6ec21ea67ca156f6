#include "app/skirmish/Game.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/skirmish/Automation.hpp"
#include "app/skirmish/BuildInfo.hpp"
#include "app/skirmish/BundledBackend.hpp"
#include "app/skirmish/DataFolder.hpp"
#include "app/skirmish/Identity.hpp"
#include "app/skirmish/QuitSignals.hpp"
#include "app/skirmish/RequestLines.hpp"
#include "app/skirmish/SettingKeys.hpp"
#include "app/skirmish/StateTrace.hpp"
#include "app/skirmish/WindowBackEnd.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "kits/touch/InputState.hpp"
#include "services/net/Http.hpp"

namespace app {
namespace {

// The screen's density and notch from the settings; without them the window asks the display.
void TakeScreenSettings(engine::World& world) {
  const engine::Settings& settings = world.Get<engine::Settings>();
  engine::Screen& screen = world.Get<engine::Screen>();
  if (const std::optional<double> dpi = settings.GetNumber(engine::Screen::kDpiSetting)) {
    if (!(*dpi > 0.0))
      engine::Log::Warning("settings: screenDpi should be a positive number; the display's is used");
    else
      screen.SetDpi(static_cast<float>(*dpi));
  }
  if (const std::optional<double> notch = settings.GetNumber(engine::Screen::kNotchInsetSetting)) {
    const auto side = static_cast<float>(*notch);
    screen.SetSafeInsets(glm::vec4(side, 0.0f, side, 0.0f));
  }
}

// A service that has not answered by then has failed under its own time limit (ten seconds by
// default); the run goes on without waiting for it.
constexpr std::chrono::seconds kAnswerWait{60};

// The autopilot's run as one line of JSON: what scripts comparing runs and seeds read.
std::string RunSummary(const Autopilot::Report& pilot, const std::string& scene, int frames, double seconds,
                       uint64_t seed, size_t errors, int signal) {
  nlohmann::json summary = {
      {"scene", scene},
      {"level", pilot.level},
      {"mode", pilot.level.empty() ? "none" : (pilot.challenge ? "challenge" : "story")},
      {"state", engine::NameOf(pilot.state)},
      {"kills", pilot.kills},
      {"score", pilot.score},
      {"score_submitted", pilot.scoreSubmitted},
      {"grenades", pilot.grenadesThrown},
      {"earned", pilot.earned},
      {"level_seconds", std::round(pilot.levelSeconds * 100.0) / 100.0},
      {"seconds", std::round(seconds * 100.0) / 100.0},
      {"frames", frames},
      {"seed", seed},
      {"errors", errors}};
  if (signal != 0) summary["stopped_by"] = std::string(QuitSignals::Name(signal));
  return summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes the text and a line end whole; false, with `problem` saying why, when that cannot be done
// (its reader gone: EPIPE).
bool WriteLine(int fd, std::string text, std::string& problem) {
  text += '\n';
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t wrote = write(fd, text.data() + sent, text.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      problem = wrote < 0 ? std::strerror(errno) : "nothing was written";
      return false;
    }
    sent += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

int Game::Run() {
  // Alive from before the settings file is read until after the teardown: every error line counts.
  const engine::Log::Capture log;
  std::filesystem::path dataDir = line_.dataDir().empty() ? Identity::DefaultDataDir() : line_.dataDir();
  if (dataDir.empty()) {
    engine::Log::Warning(
        "no data folder: neither XDG_DATA_HOME nor HOME is set and --data-dir is not given; "
        "progress will not be saved");
  } else {
    std::string error;
    const auto ready = DataFolder::Prepare(dataDir, error);
    if (!ready) {
      std::fprintf(stderr, "skirmish: the data folder %s cannot be used: %s\n", dataDir.c_str(),
                   error.c_str());
      return 1;
    }
  }

  std::string problem;
  const std::optional<Identity::Content> content = Identity::FindContent(Identity::ProgramFile(), problem);
  if (!content) {
    std::fprintf(stderr, "skirmish: %s\n", problem.c_str());
    return 1;
  }

  const Outcome outcome = Play(dataDir, *content);
  if (!outcome.contentMounted) return 1;  // its one error line said why
  if (!outcome.started) {
    std::fprintf(stderr, "skirmish: the scene '%s' cannot be loaded\n", outcome.scene.c_str());
    return 1;
  }
  const size_t errors = log.Count(engine::Log::Level::Error);
  std::string stopped;
  if (outcome.signal != 0) stopped = ", stopped by " + std::string(QuitSignals::Name(outcome.signal));
  // Under automation standard output carries the answers only.
  FILE* summary = line_.automation() ? stderr : stdout;
  if (outcome.autopilot) {
    std::fprintf(summary, "run summary: %s\n",
                 RunSummary(*outcome.autopilot, outcome.scene, outcome.frames, outcome.gameSeconds,
                            line_.seed(), errors, outcome.signal)
                     .c_str());
  } else {
    std::fprintf(summary, "skirmish: %d frames, %.2f s of game time, scene %s, %zu error line%s%s\n",
                 outcome.frames, outcome.gameSeconds, outcome.scene.c_str(), errors, errors == 1 ? "" : "s",
                 stopped.c_str());
  }
  std::fflush(summary);
  if (outcome.signal != 0) return QuitSignals::ExitCode(outcome.signal);
  return errors == 0 ? 0 : 1;
}

engine::Settings Game::ReadSettings(const std::filesystem::path& dataDir) {
  engine::Settings settings;
  settings.Set(engine::Platform::kPackageIdSetting, std::string(Identity::kPackageId));
  settings.Set(engine::Platform::kBuildSetting, std::string(BuildInfo::BuildId()));
  if (!dataDir.empty()) settings.ReadFile(dataDir / engine::Settings::kFileName, kSettingKeys);
  return settings;
}

bool Game::HasDisplay() {
  // A variable that is set but empty counts as unset. Only the environment is looked at, so
  // opening the window can still fail later.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string Game::VersionText() {
  std::string text = "skirmish " + std::string(BuildInfo::Version()) + "\n";
  text += "build " + std::string(BuildInfo::BuildId()) + "\n";
  text +=
      "commit " + std::string(BuildInfo::Commit()) + (BuildInfo::Modified() ? " (with changes)" : "") + "\n";
  text += "content pack sha256 " + std::string(BuildInfo::PackSha256()) + "\n";
  std::string problem;
  const std::optional<Identity::Content> content = Identity::FindContent(Identity::ProgramFile(), problem);
  if (!content) return text + "content: " + problem + "\n";
  text += "content " + content->root.string() + (content->pack ? " (the pack)" : " (a folder)");
  if (!content->overlay.empty()) text += ", with " + content->overlay.string() + " over it";
  return text + "\n";
}

Game::Outcome Game::Play(const std::filesystem::path& dataDir, const Identity::Content& content) {
  // A build without the window (a cross build for another processor) always runs headless.
  const bool wantWindow = SKIRMISH_WINDOW && !line_.headless() && HasDisplay();
  engine::World::Options options;
  options.contentRoot = content.root;
  if (content.pack) options.contentSha256 = std::string(BuildInfo::PackSha256());
  options.contentOverlay = content.overlay;
  options.dataDir = dataDir;
  options.seed = line_.seed();
  // A game shown in real time lets a scene load in the background; runs that step frames (headless,
  // automation, the autopilot) keep every run the same.
  options.deterministicLoading = !wantWindow || line_.automation() || line_.autopilot();
  engine::Settings settings = ReadSettings(dataDir);
  if (line_.gles()) settings.Set(engine::RenderSettings::kRendererSetting, std::string("gles"));
  // Made before the world and so gone only after it: the world's clients talk to it to the end.
  const std::unique_ptr<BundledBackend> bundledBackend =
      BundledBackend::Configure(settings, line_, dataDir, backend::Server::Start, true);
  engine::World world(options);
  Outcome outcome;
  // Mounted first, so that a damaged pack is the one line at the start.
  outcome.contentMounted = world.Get<engine::ContentFileSystem>().mounted();
  if (!outcome.contentMounted) return outcome;
  world.ReplaceSubsystem<engine::Settings>(std::move(settings));
  TakeScreenSettings(world);
  // Made with the settings, before the store opens: it works out the device id meanwhile, which the
  // first frame's clients ask for.
  world.Get<engine::Platform>();
  if (bundledBackend) bundledBackend->Connect(world);
  // Opened before anything plays, so that a store that cannot be used is said at the start.
  world.Get<engine::Preferences>();
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  world.ReplaceSubsystem<ReplayRecorder>(
      world, ReplayRecorder::Options{std::string(BuildInfo::BuildId()), std::string(BuildInfo::PackSha256()),
                                     line_.seed(), dataDir});
  const std::unique_ptr<WindowBackEnd> window = wantWindow ? OpenWindow(world) : nullptr;
  // The rig takes in what the devices did from the first frame on, before anything reads it.
  if (window) world.Get<touch::InputState>();

  engine::Scenes& scenes = world.Get<engine::Scenes>();
  outcome.scene = line_.scene().value_or(scenes.NameAt(0));
  if (scenes.LoadSceneNow(outcome.scene) == nullptr) return outcome;
  outcome.started = true;
  if (line_.automation()) {
    RunAutomation(world, outcome);
  } else if (window) {
    RunWindowed(world, *window, outcome);
  } else {
    RunHeadless(world, outcome);
  }
  outcome.signal = QuitSignals::received();
  outcome.gameSeconds = world.time().time();
  outcome.scene = scenes.activeSceneName();
  return outcome;
}

std::unique_ptr<WindowBackEnd> Game::OpenWindow(engine::World& world) {
  std::string error;
  std::unique_ptr<WindowBackEnd> window = WindowBackEnd::Open(world, error);
  if (!window) engine::Log::Warning("skirmish: no window (" + error + "); running headless");
  return window;
}

// With neither flag, a headless run stops at 600 frames and an autopilot run at 60 * 60 * 60 =
// 216000; --frames 300 gives 300 for both.
int Game::FrameLimit() const {
  if (line_.lengthGiven() || !line_.autopilot()) return line_.frames();
  return kAutopilotFrames;
}

std::unique_ptr<Autopilot> Game::MakeAutopilot(engine::World& world) const {
  auto pilot = std::make_unique<Autopilot>(world, line_.seed());
  if (line_.touch()) pilot->PlayWithFingers();
  return pilot;
}

// Not a plain query: each call that gets past the first check lets the pilot think. `frames`
// counts finished frames, so a limit of 600 lets 0 to 599 through. finished() is read after Think,
// so a level found to be over gets no further frame.
bool Game::AnotherFrame(const Outcome& outcome, Autopilot* pilot) const {
  if (QuitSignals::received() != 0 || outcome.frames >= FrameLimit()) return false;
  if (pilot == nullptr) return true;
  pilot->Think();
  return !pilot->finished();
}

void Game::RunHeadless(engine::World& world, Outcome& outcome) const {
  engine::Log::Info(
      "skirmish: scene " + outcome.scene + ", " +
      (line_.autopilot() ? "the autopilot playing" : std::to_string(line_.frames()) + " frames") +
      ", headless; SIGINT or SIGTERM stops the run after the current frame");
  std::unique_ptr<Autopilot> pilot;
  if (line_.autopilot()) pilot = MakeAutopilot(world);
  StateTrace trace;
  if (std::string error; !line_.trace().empty() && !trace.Open(line_.trace(), error))
    engine::Log::Error("skirmish: the trace " + line_.trace().string() + " cannot be written: " + error);
  while (AnotherFrame(outcome, pilot.get()) && AnswersIn(world)) {
    world.Tick(kFrameSeconds);
    trace.Write(world, ++outcome.frames);
  }
  if (pilot) outcome.autopilot = pilot->report();
}

bool Game::AnswersIn(engine::World& world) {
  const auto* http = world.GetSubsystem<net::Http>();
  if (http == nullptr) return true;
  const bool in = http->WaitForAnswers(kAnswerWait, [] { return QuitSignals::received() != 0; });
  if (QuitSignals::received() != 0) return false;
  if (!in) {
    engine::Log::Warning("skirmish: an outside service has not answered in " +
                         std::to_string(kAnswerWait.count()) + " s; the run goes on without it");
  }
  return true;
}

void Game::RunWindowed(engine::World& world, WindowBackEnd& window, Outcome& outcome) const {
  engine::Log::Info("skirmish: scene " + outcome.scene + " in a window" +
                    (line_.autopilot() ? ", the autopilot playing" : "") +
                    "; closing it, SIGINT or SIGTERM ends the run after the current frame");
  std::unique_ptr<Autopilot> pilot;
  if (line_.autopilot()) pilot = MakeAutopilot(world);
  const std::chrono::duration<double> framePeriod(
      1.0 / FrameCap(window.refreshRate(), world.Get<engine::Settings>()));
  Clock::time_point last = Clock::now();
  auto more = [&] {
    if (window.quitRequested()) return false;
    // Without a length or a bot the window decides when the run ends.
    if (!line_.lengthGiven() && !pilot) return QuitSignals::received() == 0;
    return AnotherFrame(outcome, pilot.get());
  };
  while (more()) {
    if (!window.focused()) {
      // Paused while the player is elsewhere (or the app is in the background): no frames, and no
      // time passes for the game.
      window.WaitForEvents(100);
      last = Clock::now();
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (pilot) {
      // The autopilot plays the headless run, shown: the same frames, the same answers, the same
      // summary over the same seed.
      if (!AnswersIn(world)) break;
      world.Tick(kFrameSeconds);
    } else {
      world.Tick(std::chrono::duration<float>(now - last).count());
    }
    last = now;
    // No faster than the display shows frames (else 60 a second), so that a menu does not spin.
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(framePeriod));
    if (++outcome.frames == 1) {
      const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
      engine::Log::Info("skirmish: first frame shown " + std::to_string(shown.count()) +
                        " ms after the start");
    }
  }
  if (pilot) outcome.autopilot = pilot->report();
}

double Game::FrameCap(int displayRefreshRate, const engine::Settings& settings) {
  double cap = displayRefreshRate > 0 ? displayRefreshRate : kDefaultFrameCap;
  if (const std::optional<double> wanted = settings.GetNumber(kFrameCapSetting)) {
    if (std::isfinite(*wanted) && *wanted >= kLowestFrameCap) {
      cap = *wanted;
    } else {
      engine::Log::Error("settings: " + std::string(kFrameCapSetting) + " should be a number of at least " +
                         std::to_string(static_cast<int>(kLowestFrameCap)) + "; frames stay at " +
                         std::to_string(static_cast<int>(cap)) + " a second");
    }
  }
  return cap;
}

void Game::RunAutomation(engine::World& world, Outcome& outcome) const {
  engine::Log::Info("skirmish: scene " + outcome.scene +
                    ", automation: one JSON request a line on standard input, one answer a line on standard "
                    "output");
  Automation automation(world, [] { return QuitSignals::received() != 0; });
  RequestLines requests(STDIN_FILENO, QuitSignals::wakeFd(), STDOUT_FILENO);
  std::string request;
  while (!automation.quitRequested()) {
    const RequestLines::Next next = requests.Read(request);
    if (next == RequestLines::Next::AnswersGone) {
      engine::Log::Error("automation: standard output is closed (its reader is gone); the session ends");
      break;
    }
    if (next != RequestLines::Next::Line) {
      if (!requests.problem().empty()) engine::Log::Error("automation: " + requests.problem());
      break;
    }
    if (request.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (std::string problem; !WriteLine(STDOUT_FILENO, automation.Answer(request), problem)) {
      engine::Log::Error("automation: an answer cannot be written to standard output (" + problem +
                         "); the session ends");
      break;
    }
  }
  outcome.frames = automation.framesRun();
}

}  // namespace app
