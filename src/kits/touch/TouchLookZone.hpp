#pragma once

#include <string>

#include "kits/touch/TouchControl.hpp"

namespace touch {

// A part of the screen where dragging a finger looks around: each frame it sets two named axes to how
// far the finger moved in that frame, in reference pixels times `sensitivity` (right and up
// positive), and to 0 in a frame without movement. The mouse looks better locked: a click on the zone
// locks the cursor rather than dragging it.
class TouchLookZone : public TouchControl {
 public:
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.15f;

  void EndInputStep(InputState& input) override;
  bool takesMouse() const override { return false; }
  bool isTarget() const override { return false; }
  void AppendShapes(const engine::Rect& rect, float scale, std::vector<engine::UIShape>& out) const override;

  static void Describe(engine::TypeBuilder<TouchLookZone, TouchControl>& t);

 protected:
  void Pressed(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Moved(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) override;
  void Released(InputState& input) override;

 private:
  glm::vec2 last_{0.0f};
  glm::vec2 moved_{0.0f};  // reference pixels this frame
  bool reportedMotion_ = false;
};

}  // namespace touch
