/*
 * Pauses the game when the app leaves the front and resumes it on return; a repeated report of the
 * same state does nothing.
 */
#include "engine/platform/AppLifecycle.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void AppLifecycle::EnterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  OnBackground.Publish();
  // Read after the handlers have run, so a scale they set is what comes back later.
  timeScale_ = world_.time().timeScale();
  world_.time().SetTimeScale(0.0f);
  world_.Get<Preferences>().Commit();
  Log::Info("the game is in the background: paused, and its progress saved");
}

void AppLifecycle::EnterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  world_.time().SetTimeScale(timeScale_);
  Log::Info("the game is back in the foreground");
  OnForeground.Publish();
}

}  // namespace engine
