#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.hpp"

namespace touch {

// One key or mouse button and what it does while held: holds a named button, pushes a named axis by
// `value` (keys on the same axis add up, within -1..1), or both.
struct InputBinding {
  // A key name as the platform reports it ("W", "Space", "Escape", "Left Shift", "PageUp", "1":
  // engine::KeyNames) or a mouse button ("Left", "Right", "Middle").
  std::string key;
  std::string button;
  std::string axis;
  float value = 1.0f;

  static void Describe(engine::TypeBuilder<InputBinding>& t);
};

// How the keyboard and the mouse feed the input rig's named axes and buttons, read from the data
// asset at PATH. Mouse buttons count only while the cursor is locked to the game; moving the locked
// mouse pushes the look axes by `mouseSensitivity` per pixel for that frame. A key or mouse button
// the platform has no such name for (engine::KeyNames) is an error line naming the entry when the
// asset is read, and that entry does nothing.
class InputBindings : public engine::DataAsset {
 public:
  static constexpr std::string_view PATH = "Input/Bindings";

  std::vector<InputBinding> keys;
  std::vector<InputBinding> mouseButtons;
  std::string mouseXAxis = "Mouse X";
  std::string mouseYAxis = "Mouse Y";
  float mouseSensitivity = 0.1f;
  bool invertMouseY = false;
  // The key that frees a locked cursor (it may be bound to something as well).
  std::string unlockKey = "Escape";

  // Whether a key or mouse button of these bindings holds the named button.
  bool FeedsButton(std::string_view name) const;

  void CheckFields(engine::LoadContext& context) override;

  static void Describe(engine::TypeBuilder<InputBindings, engine::DataAsset>& t);
};

}  // namespace touch
