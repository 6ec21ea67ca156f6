#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The flags of the game executable (argv[0] is the program).
class CommandLine {
 public:
  // A headless run steps this many frames a second of game time.
  static constexpr int kFramesPerSecond = 60;
  static constexpr int kDefaultFrames = 600;
  // The frame count is an int; --seconds is held to the same bound.
  static constexpr int kMaxFrames = 2147483647;
  static constexpr uint64_t kDefaultSeed = 0x5eed;

  // Nothing for a bad command line, with `error` naming the flag, the value and what is wrong.
  static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error);
  // The flags, one a line, for --help.
  static std::string Usage();

  // Empty when not given: the program then uses the default data folder.
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::optional<std::string>& scene() const { return scene_; }
  bool headless() const { return headless_; }
  // From --frames, else --seconds, else kDefaultFrames; from 1 to kMaxFrames.
  int frames() const { return frames_; }
  // Whether --frames or --seconds set the length of the run (a windowed run otherwise goes on until
  // its window is closed).
  bool lengthGiven() const { return framesGiven_ || secondsGiven_; }
  bool automation() const { return automation_; }
  // A bot plays the game (see game/ThisGame/autopilot); the run ends when its level is over.
  bool autopilot() const { return autopilot_; }
  // The window draws with OpenGL ES 3.0 (a phone's API) rather than desktop OpenGL.
  bool gles() const { return gles_; }
  // The autopilot plays with fingers on the on-screen controls.
  bool touch() const { return touch_; }
  // The world's random numbers and the autopilot's start from it: the same seed and flags give the
  // same headless run.
  uint64_t seed() const { return seed_; }
  // Where a headless run writes its per-frame trace (see StateTrace); empty for none.
  const std::filesystem::path& trace() const { return trace_; }
  bool help() const { return help_; }
  // The log's debug lines go to standard error too.
  bool verbose() const { return verbose_; }
  bool version() const { return version_; }
  // The game backend's address from --backend; over the settings file's.
  const std::optional<std::string>& backend() const { return backend_; }
  // --replay FILE: plays a recorded level run again instead of the game.
  const std::optional<std::string>& replay() const { return replay_; }
  // --verify: plays the replay on standard input headless and writes its verdict as JSON.
  bool verify() const { return verify_; }

 private:
  bool Apply(std::string_view name, const std::optional<std::string_view>& value, std::string& error);
  bool ApplyBackend(std::string_view address, const std::string& wrong, std::string& error);

  std::filesystem::path dataDir_;
  std::filesystem::path trace_;
  std::optional<std::string> scene_;
  bool headless_ = false;
  bool automation_ = false;
  bool autopilot_ = false;
  bool gles_ = false;
  bool touch_ = false;
  uint64_t seed_ = kDefaultSeed;
  int frames_ = kDefaultFrames;
  bool framesGiven_ = false;
  bool secondsGiven_ = false;
  bool help_ = false;
  bool verbose_ = false;
  bool version_ = false;
  std::optional<std::string> backend_;
  std::optional<std::string> replay_;
  bool verify_ = false;
};

}  // namespace app
