#pragma once

#include "app/skirmish/WindowBackEnd.hpp"
#include "platform/sdl/SdlBackend.hpp"

namespace app {

// The desktop back end as the program's window: the world's platform::SdlBackend, which the world
// owns and outlives this.
class SdlWindow final : public WindowBackEnd {
 public:
  explicit SdlWindow(platform::SdlBackend& backend) : backend_(backend) {}

  bool quitRequested() const override { return backend_.quitRequested(); }
  bool focused() const override { return backend_.focused(); }
  void WaitForEvents(int milliseconds) override { backend_.WaitForEvents(milliseconds); }
  int refreshRate() const override { return backend_.refreshRate(); }

 private:
  platform::SdlBackend& backend_;
};

}  // namespace app
