#pragma once

#include <optional>
#include <vector>

#include "engine/input/DeviceEvent.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Where the platform back end hands over what the keyboard, the mouse and the touch screen did, in
// the order it happened; the touch-controls kit takes it in at the input step of the frame and turns
// it into named axes and buttons. Also carries the game's wish to lock or free the cursor back to the
// back end. Exists only where a back end runs: world.Get<engine::InputDevices>().
class InputDevices : public Subsystem {
 public:
  explicit InputDevices(World&) {}

  void Report(DeviceEvent event) { events_.push_back(std::move(event)); }
  // Everything reported since the last take.
  std::vector<DeviceEvent> TakeEvents();

  // The game asks for the cursor to be locked (mouse look) or freed; the back end takes the wish.
  void RequestCursorLock(bool locked) { lockRequest_ = locked; }
  std::optional<bool> TakeCursorLockRequest();

 private:
  std::vector<DeviceEvent> events_;
  std::optional<bool> lockRequest_;
};

}  // namespace engine
