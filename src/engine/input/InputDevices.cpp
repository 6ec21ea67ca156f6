/*
 * Each take hands over what has gathered and leaves the store empty, so nothing comes twice.
 */
#include "engine/input/InputDevices.hpp"

namespace engine {

std::vector<DeviceEvent> InputDevices::TakeEvents() {
  std::vector<DeviceEvent> taken;
  taken.swap(events_);
  return taken;
}

std::optional<bool> InputDevices::TakeCursorLockRequest() {
  std::optional<bool> taken = lockRequest_;
  lockRequest_.reset();
  return taken;
}

}  // namespace engine
