#pragma once

#include "engine/core/Event.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// What the system does to the running app, as a phone's activity meets it: sent to the background
// (another app in front, the screen off), brought back. The platform back end reports it; the game
// reacts through the two events. Reached as world.Get<engine::AppLifecycle>().
//
// Going to the background: the handlers of OnBackground first (a level in play pauses itself), then
// the time scale goes to 0 and the preference store commits, since an app in the background may be
// killed without another word. Coming back: the time scale as it was left, then OnForeground; a level
// that paused itself stays paused, behind its pause screen. The sound is the back end's to silence.
class AppLifecycle : public Subsystem {
 public:
  explicit AppLifecycle(World& world) : world_(world) {}

  void EnterBackground();
  void EnterForeground();
  bool inBackground() const { return inBackground_; }

  Event<AppLifecycle> OnBackground;
  Event<AppLifecycle> OnForeground;

 private:
  World& world_;
  bool inBackground_ = false;
  float timeScale_ = 1.0f;  // as it was when the app left
};

}  // namespace engine
