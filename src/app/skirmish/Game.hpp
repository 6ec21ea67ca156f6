#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/skirmish/CommandLine.hpp"
#include "engine/platform/Settings.hpp"

namespace app {

// One run of the game as the command line asks: the data folder, the settings, the world and its
// first scene, the frame loop (headless: there is no window yet), the teardown and the summary line,
// which comes last.
class Game {
 public:
  static constexpr float kFrameSeconds = 1.0f / CommandLine::kFramesPerSecond;

  explicit Game(CommandLine line) : line_(std::move(line)) {}

  // Runs to the end; the exit code: 0 for a clean run, 1 when any error line was written (the
  // settings file's and the teardown's included) or the run could not start, 128 + the signal when
  // SIGINT or SIGTERM stopped it.
  int Run();

  // The program's own values, with the data folder's settings file read over them.
  static engine::Settings ReadSettings(const std::filesystem::path& dataDir);

 private:
  struct Outcome {
    bool started = false;
    std::string scene;  // the active scene at the end
    int frames = 0;
    double gameSeconds = 0;
    int signal = 0;  // the one that stopped the loop, if any
  };

  // The world lives in here, so that its teardown is over when this returns.
  Outcome Play(const std::filesystem::path& dataDir);

  CommandLine line_;
};

}  // namespace app
