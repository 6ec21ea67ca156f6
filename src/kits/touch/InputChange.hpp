#pragma once

#include <cstdint>
#include <string>

namespace touch {

// One thing an input source told the input rig: a named button pressed or released, a named axis
// set, a key code down or up, a scroll, the cursor locked or freed. The rig takes them in at the
// next input step, in the order they came; a recording of those that changed something, frame by
// frame, replays the input exactly.
struct InputChange {
  enum class Kind : uint8_t { Press, Release, Axis, KeyDown, KeyUp, Scroll, CursorLock };
  Kind kind = Kind::Press;
  std::string name;  // of a button or an axis
  int keyCode = 0;
  float value = 0.0f;  // of an axis, or the scroll
  bool locked = false;

  bool operator==(const InputChange&) const = default;
};

}  // namespace touch
