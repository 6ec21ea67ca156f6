/*
 * Turns the program's arguments into a CommandLine, or into one error text for the first thing
 * found wrong. The kFlags table decides which names exist, which of them take a value, and what
 * the errors and the help say. Parse splits each argument into a name and a value and passes them
 * to Apply, which checks the value and stores it. Combinations are judged after the last argument,
 * so the order of the flags does not matter. A value flag given twice keeps its last value.
 */
#include "app/skirmish/CommandLine.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Text.hpp"
#include "engine/core/Time.hpp"

namespace app {
namespace {

// One row of the flag table. `wants` completes the sentence "NAME needs ...", so it is worded as a
// noun phrase.
struct Flag {
  std::string_view name;
  std::string_view placeholder;  // empty for a switch
  std::string_view wants;        // what a value must be, for error texts
  std::string_view help;
};

// A new flag needs a row here and a branch in Apply: with the row alone it would be accepted and
// have no effect. Usage lists the flags in this order.
constexpr std::array kFlags{
    Flag{"--data-dir", "DIR", "a folder",
         "the player's data folder (default $XDG_DATA_HOME/skirmish, else ~/.local/share/skirmish)"},
    Flag{"--scene", "NAME", "a scene name", "start in this scene instead of the first of the build list"},
    Flag{"--headless", "", "",
         "no window: the frame loop with a fixed frame time, as fast as it runs (the default without a "
         "display)"},
    Flag{"--frames", "N", "a positive whole number",
         "stop after N frames (default: 600 headless, until the window is closed with a window, until "
         "its level is over with the autopilot)"},
    Flag{"--seconds", "S", "a positive number", "stop after S seconds of game time, at 60 frames a second"},
    Flag{"--backend", "URL", "an http:// or https:// address",
         "the game backend to talk to (default: the settings' backendUrl, else the backend bundled with "
         "the game, on this machine)"},
    Flag{"--automation", "", "",
         "read one JSON request a line on standard input, answer one a line on standard output (see README)"},
    Flag{"--autopilot", "", "",
         "a bot plays: from the menu through a challenge run to its game-over screen (or the --scene "
         "stage to its win or loss); the run ends there with a \"run summary:\" line of JSON"},
    Flag{"--touch", "", "",
         "with --autopilot: the bot plays with fingers on the on-screen controls, as finger events at "
         "their places on the screen, instead of through the controls' names"},
    Flag{"--gles", "", "",
         "draw with OpenGL ES 3.0, a phone's graphics API, instead of desktop OpenGL 3.3 (also the "
         "settings' \"renderer\": \"gles\")"},
    Flag{"--trace", "FILE", "a file",
         "headless: write one line a frame of the random source's state and a digest of every object's "
         "pose, to compare runs across machines"},
    Flag{"--seed", "N", "a whole number from 0 to 18446744073709551615",
         "the seed of the game's random numbers and of the autopilot (default 24301)"},
    Flag{"--replay", "FILE", "a replay file",
         "play a recorded level run again: headless it checks every state hash and prints the run "
         "summary; in a window it plays to watch (Space pauses, 4 plays four times as fast)"},
    Flag{"--verify", "", "",
         "read a replay on standard input, play it again headless and write the verdict as one line of "
         "JSON (what the backend's verifier runs)"},
    Flag{"--verbose", "", "", "show the debug lines of the log too"},
    Flag{"--version", "", "",
         "print the version, the commit the program was built from and its content pack's SHA-256, and stop"},
    Flag{"--help", "", "", "print this and stop"},
};

// Matches the whole name, so "--frame" does not find "--frames". The pointer is into the constant
// table and stays valid; it is null for an unknown name.
const Flag* FindFlag(std::string_view name) {
  const auto found =
      std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& flag) { return flag.name == name; });
  return found == kFlags.end() ? nullptr : &*found;
}

std::string OutOfRange(std::string_view name, std::string_view text, std::string_view limit) {
  return std::string(name) + " " + engine::Quoted(text) + " is out of range: at most " + std::string(limit);
}

// A whole number of frames; `error` says why not.
std::optional<int> FrameCount(std::string_view name, std::string_view text, const std::string& wrong,
                              std::string& error) {
  // Wider than the int returned, so that 2147483648 still parses and can be reported as too large
  // rather than as not a number.
  int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool allRead = end == text.data() + text.size();
  // Two ways to be too large: beyond int64_t, as with 99999999999999999999, where from_chars fails
  // but still reads all the digits, or beyond kMaxFrames. A huge negative number is left to the
  // next test, since "at most" would be the wrong complaint.
  const bool tooLarge = (failure == std::errc::result_out_of_range && allRead && text.front() != '-') ||
                        (failure == std::errc() && allRead && value > CommandLine::kMaxFrames);
  if (tooLarge) {
    error = OutOfRange(name, text, std::to_string(CommandLine::kMaxFrames) + " frames");
    return std::nullopt;
  }
  // Catches "12x", where reading stops before the x, as well as 0, -5 and "+5", whose sign
  // from_chars does not take.
  if (failure != std::errc() || !allRead || value <= 0) {
    error = wrong;
    return std::nullopt;
  }
  return static_cast<int>(value);
}

// Seconds of game time as a frame count; `error` says why not.
std::optional<int> SecondsAsFrames(std::string_view name, std::string_view text, const std::string& wrong,
                                   std::string& error) {
  // 2147483647 / 60 is about 35791394.12; the error text shows it cut to 35791394.
  constexpr double kMaxSeconds = static_cast<double>(CommandLine::kMaxFrames) / CommandLine::kFramesPerSecond;
  double seconds = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  const bool allRead = end == text.data() + text.size();
  // An out-of-range result passes on to be sorted out below. The finite test is needed because
  // from_chars reads "inf" and "nan" as numbers.
  if (!allRead || (failure != std::errc() && failure != std::errc::result_out_of_range) ||
      (failure == std::errc() && !std::isfinite(seconds))) {
    error = wrong;
    return std::nullopt;
  }
  // from_chars leaves the value alone when it does not fit; strtod says which way it went.
  if (failure == std::errc::result_out_of_range) seconds = std::strtod(std::string(text).c_str(), nullptr);
  // After strtod, "1e-999" is 0 and is refused here, while "1e999" is infinite and falls to the
  // upper limit below.
  if (!(seconds > 0)) {
    error = wrong;
    return std::nullopt;
  }
  if (seconds > kMaxSeconds) {
    error = OutOfRange(name, text,
                       std::to_string(static_cast<long long>(kMaxSeconds)) + " seconds (" +
                           std::to_string(CommandLine::kMaxFrames) + " frames)");
    return std::nullopt;
  }
  // A frame boundary within the time tolerance counts as reached: 1 s is 60 frames, not 61.
  const double frames = std::ceil(seconds * CommandLine::kFramesPerSecond - engine::Time::kTolerance);
  // A time so short that the rounding gives 0 still runs one frame, which keeps frames() at 1 or
  // more.
  return std::clamp(static_cast<int>(frames), 1, CommandLine::kMaxFrames);
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with("--")) {
      error = "unexpected argument " + engine::Quoted(argument) + " (see --help)";
      return std::nullopt;
    }
    std::string_view name = argument;
    std::optional<std::string_view> value;
    if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Flag* flag = FindFlag(name);
    if (flag == nullptr) {
      error = "unknown flag " + engine::Quoted(name) + " (see --help)";
      return std::nullopt;
    }
    // Only flags with a placeholder look at the next argument. After "--headless true" the word
    // "true" is read as an argument of its own and refused.
    if (!flag->placeholder.empty() && !value) {
      // What begins with "--" is taken for the next flag: "--scene --headless" reports that
      // --scene lacks its name. A value that really begins so has to be written with '='.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
        error = std::string(name) + " needs " + std::string(flag->wants);
        return std::nullopt;
      }
      // Steps past the value, so that the loop does not read it again as an argument.
      value = argv[++i];
    }
    if (!line.Apply(name, value, error)) return std::nullopt;
  }
  // Both flags write frames_, so without this check the later one would silently win.
  if (line.framesGiven_ && line.secondsGiven_) {
    error = "--frames and --seconds exclude each other";
    return std::nullopt;
  }
  if (line.touch_ && !line.autopilot_) {
    error = "--touch is how the autopilot plays: it needs --autopilot";
    return std::nullopt;
  }
  if (line.autopilot_ && line.automation_) {
    error = "--autopilot and --automation exclude each other: both would work the controls";
    return std::nullopt;
  }
  // Either replay mode rules out the flags that pick a level or drive the controls. --headless is
  // not among them.
  const bool replays = line.replay_ || line.verify_;
  if ((line.replay_ && line.verify_) || (replays && (line.autopilot_ || line.automation_ || line.scene_))) {
    error =
        "--replay and --verify play a recording's own level with its own input: they exclude each other, "
        "--scene, --automation and --autopilot";
    return std::nullopt;
  }
  return line;
}

// Expects what Parse has already checked: a name found in the table, and a value present for a
// flag with a placeholder. Both are dereferenced untested. False means that `error` has been set.
// The texts are views, and the members take copies of them.
bool CommandLine::Apply(std::string_view name, const std::optional<std::string_view>& value,
                        std::string& error) {
  const Flag& flag = *FindFlag(name);
  if (flag.placeholder.empty()) {
    // Refuses "--headless=1", and "--headless=" too, since an empty value is still a value.
    if (value) {
      error = std::string(name) + " takes no value, got " + engine::Quoted(*value);
      return false;
    }
    if (name == "--headless") headless_ = true;
    if (name == "--automation") automation_ = true;
    if (name == "--autopilot") autopilot_ = true;
    if (name == "--verbose") verbose_ = true;
    if (name == "--gles") gles_ = true;
    if (name == "--touch") touch_ = true;
    if (name == "--help") help_ = true;
    if (name == "--verify") verify_ = true;
    if (name == "--version") version_ = true;
    return true;
  }
  const std::string_view text = *value;
  const std::string wrong =
      std::string(name) + " needs " + std::string(flag.wants) + ", got " + engine::Quoted(text);
  // Comes before the flags are told apart, so it covers them all. An empty folder or trace file
  // must not get through, because an empty path in dataDir_ or trace_ means the flag was not
  // given.
  if (text.empty()) {
    error = wrong;
    return false;
  }
  if (name == "--frames" || name == "--seconds") {
    const bool seconds = name == "--seconds";
    const std::optional<int> frames =
        seconds ? SecondsAsFrames(name, text, wrong, error) : FrameCount(name, text, wrong, error);
    if (!frames) return false;
    // Both flags end up as one frame count; the booleans remember which was given, for
    // lengthGiven() and for the check in Parse that they exclude each other.
    frames_ = *frames;
    (seconds ? secondsGiven_ : framesGiven_) = true;
    return true;
  }
  if (name == "--backend") return ApplyBackend(text, wrong, error);
  if (name == "--seed") {
    // Reads decimal digits straight into the unsigned member, so "-1", "0x10" and
    // 18446744073709551616 are all refused. "7x" leaves 7 behind in seed_, but Parse then drops
    // the whole object.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), seed_);
    if (failure != std::errc() || end != text.data() + text.size()) {
      error = wrong;
      return false;
    }
    return true;
  }
  if (name == "--data-dir") dataDir_ = text;
  if (name == "--trace") trace_ = text;
  if (name == "--scene") scene_ = std::string(text);
  if (name == "--replay") replay_ = std::string(text);
  return true;
}

// Checks only the outline of an address: a lower-case scheme, something after it, and no spaces or
// control characters. The host itself is not examined.
bool CommandLine::ApplyBackend(std::string_view address, const std::string& wrong, std::string& error) {
  const bool web = address.starts_with("http://") || address.starts_with("https://");
  // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
  // count as a control character.
  const bool plain = std::none_of(address.begin(), address.end(),
                                  [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
  if (!web || !plain || address.find("://") + 3 == address.size()) {
    error = wrong;
    return false;
  }
  backend_ = std::string(address);
  return true;
}

// The synopsis is written by hand and the list below it comes from the table, so a new flag has to
// be added to the synopsis separately.
std::string CommandLine::Usage() {
  std::string usage =
      "usage: skirmish [--headless] [--scene NAME] [--frames N | --seconds S] [--data-dir DIR] "
      "[--backend URL] [--automation | --autopilot [--touch]] [--gles] [--seed N] [--trace FILE] "
      "[--verbose]\n"
      "       skirmish --replay FILE [--headless] | --verify\n"
      "       skirmish --version | --help\n";
  for (const Flag& flag : kFlags) {
    std::string left = std::string(flag.name);
    if (!flag.placeholder.empty()) left += " " + std::string(flag.placeholder);
    // Pads the left column to 16 characters: "--seed N" gets 8 spaces. Without the max, resize
    // would cut a longer entry short.
    left.resize(std::max<size_t>(left.size(), 16), ' ');
    usage += "  " + left + "  " + std::string(flag.help) + "\n";
  }
  return usage;
}

}  // namespace app
