#pragma once

#include <string>

#include "kits/touch/TouchControl.hpp"

namespace touch {

// An on-screen stick: held and pushed away from the centre of its rectangle, it sets two named axes
// from -1 to 1 (right and up positive), reaching 1 at the edge of the circle that fits the
// rectangle. Within deadZone of the centre both read 0; let go, both go back to 0.
class TouchStick : public TouchControl {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  // A fraction of the reach.
  float deadZone = 0.1f;

  // The stick's value now (the knob's place).
  glm::vec2 value() const { return value_; }

  void AppendShapes(const engine::Rect& rect, float scale, std::vector<engine::UIShape>& out) const override;

  static void Describe(engine::TypeBuilder<TouchStick, TouchControl>& t);

 protected:
  void Pressed(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Moved(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Released(InputState& input) override;

 private:
  void Report(InputState& input, glm::vec2 value);

  glm::vec2 value_{0.0f};
};

}  // namespace touch
