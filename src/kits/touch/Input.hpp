#pragma once

#include <string_view>

namespace touch {

class InputState;

// Reads the current world's input, as game code does every frame:
//
//   if (touch::Input::GetButtonDown("Jump")) controller->Jump();
//
// Unknown names read as 0 / not held.
class Input {
 public:
  Input() = delete;

  static float GetAxis(std::string_view name);
  // Held.
  static bool GetButton(std::string_view name);
  // Went down / up since the previous frame.
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(int keyCode);
  static bool GetKeyDown(int keyCode);
  static bool GetKeyUp(int keyCode);
  static float ScrollDelta();
  static bool CursorLocked();
  // Claims a button for the next input step (see InputState::Claim): a key bound to it and to
  // something else then feeds it alone.
  static void Claim(std::string_view name);

 private:
  static InputState& State();
};

}  // namespace touch
