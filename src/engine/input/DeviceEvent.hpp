#pragma once

#include <string>

#include "engine/core/Math.hpp"

namespace engine {

// One thing an input device did, as the platform back end reports it: device-neutral, so that the
// game's bindings and on-screen controls never see the windowing library.
struct DeviceEvent {
  enum class Kind {
    KeyDown,  // `name` (e.g. "W", "Space", "Escape", "Left Shift"), `code`
    KeyUp,
    MouseButtonDown,  // `name` "Left", "Right" or "Middle"; only while the cursor is locked
    MouseButtonUp,
    MouseMotion,  // `delta` in pixels, only while the cursor is locked
    Scroll,       // `delta.y`: positive away from the player
    PointerDown,  // a finger or the free mouse cursor at `position`, `pointer` its number
    PointerMove,
    PointerUp,
    CursorLocked,  // `locked`: the cursor was locked to the game (mouse look) or freed
  };
  // The pointer number of the mouse cursor; fingers count from 0.
  static constexpr int kMousePointer = -1;

  Kind kind = Kind::KeyDown;
  std::string name;
  // For keys: the character code of keys that type one (digits 48 to 57, letters in lower case),
  // else a code of the back end's own above 127.
  int code = 0;
  int pointer = kMousePointer;
  glm::vec2 position{0.0f};  // screen pixels from the upper-left corner
  glm::vec2 delta{0.0f};
  bool locked = false;
};

}  // namespace engine
