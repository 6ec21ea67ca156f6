#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/skirmish/Identity.hpp"
#include "protocol/Replay.hpp"

namespace engine {
class World;
}
namespace app {

class WindowBackEnd;

// Plays a recorded level run again from its start: a world of the replay's seed, clock and
// character, without the player's data folder, any backend or the network, fed the recorded input
// frame by frame, with the world's state hash checked against the recording's after every 60th
// frame. Headless it runs as fast as it can and stops at the first mismatch; in a window it plays in
// real time to watch (Space pauses, 4 toggles four times the speed).
class ReplayPlayer {
 public:
  struct Result {
    // Why the replay could not be played at all (another build, a level that is not there); empty
    // when it was played.
    std::string refused;
    // The first frame whose hash differs from the recording's (counted from 1), if one did.
    std::optional<uint32_t> mismatchFrame;
    // The run played again came to another summary than the replay claims.
    bool summaryDiffers = false;
    uint32_t frames = 0;
    protocol::Replay::Summary summary;
    bool reproduced() const { return refused.empty() && !mismatchFrame && !summaryDiffers; }
    // One line of JSON: the level, its mode and state, kills and score, the frames and seconds played
    // and the verdict ("reproduced", or what went wrong).
    std::string SummaryLine(const protocol::Replay& replay, size_t errors) const;
  };

  // Refused, with the reason, unless the replay is of this build, this content and this kind of
  // processor, at this frame time.
  static std::string Compatible(const protocol::Replay& replay);

  // Plays it headless, or in a window when one can be opened.
  static Result Play(const protocol::Replay& replay, const Identity::Content& content, bool inWindow = false);

  // --replay FILE and --verify: the program's run; its exit code.
  static int RunFile(const std::string& file, bool headless);
  static int RunVerify();

 private:
  static Result PlayIn(engine::World& world, const protocol::Replay& replay, WindowBackEnd* window);
};

}  // namespace app
