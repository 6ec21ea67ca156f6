#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace touch {

class InputState;

// Input fed by code: tests and the autopilot press buttons and push sticks by name. Like every
// source it only reports; what it reports shows from the next frame's input step on.
class ScriptedInput {
 public:
  explicit ScriptedInput(engine::World& world);

  void Press(std::string_view name);
  void Release(std::string_view name);
  // A press and release together: down and up in the same frame, never held.
  void Tap(std::string_view name);
  void SetAxis(std::string_view name, float value);
  void KeyDown(int keyCode);
  void KeyUp(int keyCode);
  void Scroll(float delta);
  void SetCursorLocked(bool locked);

 private:
  // Lives as long as its world, which outlives every source fed into it.
  InputState& state_;
};

}  // namespace touch
