#pragma once

#include <string>

#include "kits/touch/TouchControl.hpp"

namespace touch {

// An on-screen button: while held it holds the named button and sets the named axis to axisValue
// (either may be empty); let go, the button is released and the axis goes back to 0. Drawn as a
// round button (or a rounded box when `round` is off) with its label.
class TouchButton : public TouchControl {
 public:
  std::string button;
  std::string axis;
  float axisValue = 1.0f;
  std::string label;
  bool round = true;

  void AppendShapes(const engine::Rect& rect, float scale, std::vector<engine::UIShape>& out) const override;

  static void Describe(engine::TypeBuilder<TouchButton, TouchControl>& t);

 protected:
  void Pressed(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Moved(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Released(InputState& input) override;
};

}  // namespace touch
