#pragma once

#include <span>
#include <string_view>

namespace engine {

// The names the platform gives keys and mouse buttons in DeviceEvent::name, and so the names key
// bindings may use: "A" to "Z", "0" to "9", "Space", "Return", "Escape", "Left Shift", "PageUp",
// "Keypad Enter", "F1", ... (the desktop back end's names; a test holds them to its library's).
class KeyNames {
 public:
  KeyNames() = delete;

  static std::span<const std::string_view> Keys();
  static std::span<const std::string_view> MouseButtons();
  static bool IsKey(std::string_view name);
  static bool IsMouseButton(std::string_view name);
};

}  // namespace engine
