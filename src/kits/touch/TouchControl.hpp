#pragma once

#include "engine/ui/UIElement.hpp"

namespace touch {

class InputState;

// An on-screen control (stick, look zone, button) that a finger or the free mouse cursor holds. The
// kit routes a pointer that goes down on the control's rectangle to it until the pointer goes up;
// the control reports what it means through the input rig's named axes and buttons. A control that
// stops being live lets go, so that nothing stays held.
class TouchControl : public engine::UIElement {
 public:
  // The colour of the control's figures.
  engine::Color color{1.0f, 1.0f, 1.0f, 0.55f};

  bool held() const { return held_; }

  // A pointer went down on the control, moved while holding it, went up. Points are in screen pixels;
  // `rect` is the control's rectangle and `scale` the screen pixels per reference pixel.
  void PointerDown(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale);
  void PointerMove(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale);
  void PointerUp(InputState& input);
  // Once per input step, after every pointer of the frame was handled.
  virtual void EndInputStep(InputState&) {}
  // Whether the free mouse cursor holds it like a finger; a control that says no lets a click there
  // lock the cursor instead.
  virtual bool takesMouse() const { return true; }
  // Whether a finger aims at it, so that it must be large enough to hit (a look zone is an area of
  // the screen instead).
  virtual bool isTarget() const { return true; }

  // The smallest a touch target is on the glass, across its narrower side.
  static constexpr float kMinimumTargetMillimetres = 9.0f;
  // The scale the live targets of `world` are placed at for the interface's `scale` on its screen:
  // all of them grown by one factor, so that the smallest is kMinimumTargetMillimetres at the
  // screen's density and the layout keeps its shape.
  static float TargetScale(engine::World& world, float scale);

  static void Describe(engine::TypeBuilder<TouchControl, engine::UIElement>& t);

 protected:
  virtual void Pressed(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) = 0;
  virtual void Moved(InputState& input, glm::vec2 point, const engine::Rect& rect, float scale) = 0;
  virtual void Released(InputState& input) = 0;

  void OnDisable() override;
  float PlacementScale(float scale) const override;

 private:
  bool held_ = false;
};

}  // namespace touch
