// A replay file, as --replay and the backend's verifier take it in: decoded whole or refused, and a
// replay that decodes writes back to the same replay. Its inputs are then fed to the input rig of a
// world for as many frames as they name (at most a few hundred), as playing it does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/World.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "kits/touch/InputState.hpp"
#include "protocol/Replay.hpp"
#include "support/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<protocol::Replay> replay = protocol::Replay::Decode(bytes, error);
  if (!replay) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again;
  const std::optional<protocol::Replay> back = protocol::Replay::Decode(replay->Encode(), again);
  if (!back || !(*back == *replay)) std::abort();

  fuzz::FuzzWorld world;
  touch::InputState& input = world->Get<touch::InputState>();
  input.SetReplaying(true);
  constexpr uint32_t kMostFrames = 300;
  size_t next = 0;
  for (uint32_t frame = 0; frame < std::min(replay->frames, kMostFrames); ++frame) {
    std::vector<std::string> clicks;
    input.Feed(ReplayRecorder::InputsOf(*replay, next, frame, clicks));
    world->Tick(1.0f / 60);
  }
  return 0;
}
