#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/input/DeviceEvent.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {
class World;
}
namespace touch {
class TouchControl;
}
class AutopilotControls;

// The autopilot's thumbs as a phone's player has them: what it means to do with the rig's names is
// done with fingers on the on-screen controls, as finger events at their places on the screen, so that
// the controls' layout, hit tests and modal screens are what it plays through. The stick is held at
// the push wanted, the look zone dragged by the turn wanted, buttons held or tapped; a control with
// nothing to do is let go. Each control has a finger of its own.
class AutopilotFingers {
 public:
  explicit AutopilotFingers(engine::World& world);
  ~AutopilotFingers();

  // Does with fingers what `controls` hold for this frame.
  void Play(const AutopilotControls& controls);

 private:
  struct Finger {
    int number = 0;
    bool down = false;
    glm::vec2 at{0.0f};
  };

  void Stick(touch::TouchControl& stick, glm::vec2 push);
  void Look(touch::TouchControl& zone, glm::vec2 turn);
  void Button(touch::TouchControl& button, bool hold, bool tap);
  void Down(Finger& finger, glm::vec2 at);
  void Move(Finger& finger, glm::vec2 at);
  void Up(Finger& finger);
  void Report(engine::DeviceEvent::Kind kind, const Finger& finger);
  Finger& FingerOf(touch::TouchControl& control);
  void LiftAll();
  engine::Rect RectOf(const touch::TouchControl& control) const;

  engine::World& world_;
  // By control; a control gone or hidden takes its finger with it (lifted first).
  std::vector<std::pair<engine::Ref<touch::TouchControl>, Finger>> fingers_;
  int nextNumber_;
};
