#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/skirmish/CommandLine.hpp"
#include "app/skirmish/Identity.hpp"
#include "app/skirmish/WindowBackEnd.hpp"
#include "engine/platform/Settings.hpp"
#include "game/ThisGame/autopilot/Autopilot.hpp"

namespace engine {
class World;
}

namespace app {

// One run of the game as the command line asks: the data folder, the settings, the world and its
// first scene, the frame loop, the teardown and the summary line, which comes last. With a display
// (and without --headless) the frames are shown in a window and run in real time until the window
// is closed; without one they run headless with a fixed frame time. With --automation the frames
// run when a request asks for them; with --autopilot a bot plays until its level is over, in a
// window with the headless run's fixed frames, so that it plays the same run.
//
// A headless run depends on nothing but its flags and seed: before each frame it waits for the
// answers of the requests under way, so that every answer of an outside service comes in the frame
// after its request, however long the service took.
class Game {
 public:
  static constexpr float kFrameSeconds = 1.0f / CommandLine::kFramesPerSecond;
  // An autopilot run without --frames or --seconds stops after an hour of game time at the latest.
  static constexpr int kAutopilotFrames = 60 * 60 * CommandLine::kFramesPerSecond;

  using Clock = std::chrono::steady_clock;

  // Frames a second in a window: at most the display's refresh rate, else this, unless the setting
  // names another cap (at least kLowestFrameCap).
  static constexpr double kDefaultFrameCap = 60.0;
  static constexpr double kLowestFrameCap = 30.0;
  static constexpr std::string_view kFrameCapSetting = "maxFramesPerSecond";

  // `started` is when the program started, for the line that says how long the first frame took.
  explicit Game(CommandLine line, Clock::time_point started = Clock::now())
      : line_(std::move(line)), started_(started) {}

  // Runs to the end; the exit code: 0 for a clean run, 1 when any error line was written (the
  // settings file's and the teardown's included) or the run could not start, 128 + the signal when
  // SIGINT or SIGTERM stopped it.
  int Run();

  // The program's own values, with the data folder's settings file read over them.
  static engine::Settings ReadSettings(const std::filesystem::path& dataDir);
  // Whether a window can be opened: an X or Wayland display, or a video driver named for SDL.
  static bool HasDisplay();
  // A windowed run's frames a second at most, for a display of this refresh rate (0: not known);
  // a setting that cannot be a cap is an error line and leaves the default.
  static double FrameCap(int displayRefreshRate, const engine::Settings& settings);
  // What --version prints: the version, the build id, the commit, the content pack's SHA-256 and
  // where this program finds its content.
  static std::string VersionText();

 private:
  struct Outcome {
    bool contentMounted = false;
    bool started = false;
    std::string scene;  // the active scene at the end
    int frames = 0;
    double gameSeconds = 0;
    int signal = 0;  // the one that stopped the loop, if any
    std::optional<Autopilot::Report> autopilot;
  };

  // The world lives in here, so that its teardown is over when this returns.
  Outcome Play(const std::filesystem::path& dataDir, const Identity::Content& content);
  // The window, or null after a warning: the run then goes on headless.
  static std::unique_ptr<WindowBackEnd> OpenWindow(engine::World& world);
  void RunHeadless(engine::World& world, Outcome& outcome) const;
  void RunWindowed(engine::World& world, WindowBackEnd& window, Outcome& outcome) const;
  void RunAutomation(engine::World& world, Outcome& outcome) const;
  // Waits for the answers of the requests under way, so that the next frame hands them over; false
  // when a quit signal cut the wait short (the run then ends without that frame).
  static bool AnswersIn(engine::World& world);
  // Whether the run goes on for another frame; the autopilot takes its look before it.
  bool AnotherFrame(const Outcome& outcome, Autopilot* pilot) const;
  // The autopilot of --autopilot, with fingers when --touch says so.
  std::unique_ptr<Autopilot> MakeAutopilot(engine::World& world) const;
  // --frames or --seconds, else the default of the kind of run.
  int FrameLimit() const;

  CommandLine line_;
  Clock::time_point started_;
};

}  // namespace app
