#pragma once

#include <memory>
#include <string>
#include <vector>

namespace touch {
class ScriptedInput;
}
namespace engine {
class World;
}
class AutopilotFingers;

// What the autopilot's thumbs do on the touch rig in one frame: the sticks' axes and the buttons
// held. Everything is reported again every frame, so that a reset of the rig (the level hiding its
// controls) never leaves the autopilot believing it still holds a button the rig has let go.
class AutopilotControls {
 public:
  explicit AutopilotControls(touch::ScriptedInput& input);
  ~AutopilotControls();
  AutopilotControls(const AutopilotControls&) = delete;
  AutopilotControls& operator=(const AutopilotControls&) = delete;
  // Played with fingers on the on-screen controls of `world` from now on, instead of through the
  // rig's names.
  void PlayWithFingers(engine::World& world);

  void SetAxis(const std::string& name, float value);
  // The value set this frame, 0 when none is.
  float AxisValue(const std::string& name) const;
  void Hold(const std::string& name, bool held);
  bool Held(const std::string& name) const;
  bool Tapped(const std::string& name) const;
  // Down and up again before the next frame: a button read as "pressed this frame".
  void Tap(const std::string& name);
  // Every axis back to 0 and every button up, from the next frame on.
  void LetGo();
  // Reports this frame's controls to the rig; what was not set this frame goes back to rest.
  void Report();

 private:
  struct Axis {
    std::string name;
    float value = 0.0f;
    bool set = false;
  };
  struct Button {
    std::string name;
    bool held = false;
    bool tapped = false;
    bool reportedHeld = false;
  };

  Axis& AxisNamed(const std::string& name);
  Button& ButtonNamed(const std::string& name);

  touch::ScriptedInput& input_;
  std::unique_ptr<AutopilotFingers> fingers_;
  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
};
