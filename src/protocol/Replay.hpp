#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// One input the rig took in on a frame of a level: a named button pressed or released, a named axis
// set, a key code down or up, a scroll, the cursor locked or freed.
struct ReplayInput {
  // Click: a button of the level scene clicked before the frame, `name` its path of child indices
  // from the scene's roots ("3/0/2").
  enum class Kind : uint8_t { Press, Release, Axis, KeyDown, KeyUp, Scroll, CursorLock, Click };
  static constexpr uint8_t kKinds = 8;
  uint32_t frame = 0;  // 0 is the level's first frame
  Kind kind = Kind::Press;
  std::string name;  // of a button or an axis
  int32_t keyCode = 0;
  // Of an axis (a whole number of kAxisStep, within kAxisReach either way), or the scroll.
  float value = 0.0f;
  static constexpr float kAxisStep = 1.0f / 1024;
  static constexpr float kAxisReach = 16384.0f;
  bool locked = false;

  bool operator==(const ReplayInput&) const = default;
};

// A level run as it was played, enough to play it again bit for bit: who made it (build, content
// pack), where it started (the random seed, the clock, the character and its upgrades), what the
// player did on each frame, and a hash of the world's state after every 60th frame to check the new
// run against. Its summary is what the run came to, as the game claims it.
//
// On disk and on the wire: the line "SKIRMISH REPLAY\n" and a gzip stream of a JSON header (its
// length first) and a binary body of variable-length integers: the names, then the inputs in
// columns (the frames between them, their kinds, the names they go to, their values: an axis as its
// change in steps since its last value), then the hashes.
struct Replay {
  static constexpr int kVersion = 1;
  static constexpr uint32_t kHashEvery = 60;
  // What a replay may be: an hour of play at 60 frames a second, and bytes to match.
  static constexpr uint32_t kMostFrames = 60 * 60 * 60;
  static constexpr size_t kMostBytes = size_t{1} << 20;
  static constexpr size_t kMostInflatedBytes = size_t{16} << 20;
  static constexpr size_t kMostNames = 256;
  static constexpr size_t kMostNameBytes = 64;

  struct Character {
    std::string name;
    int32_t health = 0;
    int32_t speed = 0;
    int32_t attack = 0;
    int32_t healthUpgrade = 0;
    int32_t speedUpgrade = 0;
    int32_t attackUpgrade = 0;
    bool operator==(const Character&) const = default;
  };
  // The world's clock when the level's first frame began.
  struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.0f;
    double fixedRemainder = 0.0;
    int32_t suspensions = 0;  // of game time (an ad, a hint over the level)
    bool operator==(const Clock&) const = default;
  };
  struct Summary {
    std::string mode;   // "challenge" or "story"
    std::string state;  // the level's state at the end
    int32_t kills = 0;
    int32_t score = 0;
    double levelSeconds = 0.0;
    bool operator==(const Summary&) const = default;
  };

  int version = kVersion;
  std::string build;
  std::string contentSha256;
  // The kind of processor it was played on ("x86-64", "arm64"): floating point is only promised to
  // come out the same within one.
  std::string architecture;
  uint64_t seed = 0;
  std::string level;
  float frameSeconds = 1.0f / 60;
  Character character;
  Clock clock;
  Summary summary;
  uint32_t frames = 0;
  std::vector<ReplayInput> inputs;  // by frame, in the order taken in
  std::vector<uint64_t> hashes;     // after frames 60, 120, ... (frames / 60 of them)

  bool operator==(const Replay&) const = default;

  // The kind of processor this program runs on, as replays name it.
  static std::string_view ThisArchitecture();

  std::string Encode() const;
  // Nothing, with `error` saying what is wrong, for bytes that are not a whole, sound replay of this
  // version: too large, truncated, damaged or inconsistent.
  static std::optional<Replay> Decode(std::string_view bytes, std::string& error);
};

}  // namespace protocol
