/*
 * Waits reloadAfter seconds once started, then loads the active scene again in the background and
 * logs a percentage each frame. One routine does all the work, and a reloader placed in the scene
 * starts over with the fresh copy.
 */
#include "game/Demo/DemoReloader.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <cmath>

#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace demo {

void DemoReloader::Describe(engine::TypeBuilder<DemoReloader, engine::Behaviour>& t) {
  t.Field("reloadAfter", &DemoReloader::reloadAfter);
}

void DemoReloader::OnStart() {
  StartRoutine(Reload());
}

engine::Routine DemoReloader::Reload() {
  co_await engine::WaitForSeconds(reloadAfter);
  engine::Scenes& scenes = sceneObject().world().Get<engine::Scenes>();
  const std::string scene = scenes.activeSceneName();
  std::shared_ptr<engine::SceneLoad> load = scenes.LoadSceneAsync(scene);
  if (!load) co_return;
  // Holds the switch back until the loop below has seen progress reach 0.9.
  load->SetAllowSceneActivation(false);
  // This object goes with the old scene when the new one is activated, and the routine with it.
  for (;;) {
    engine::Log::Info("demo: reloading " + scene + ", " +
                      std::to_string(static_cast<int>(std::lround(load->progress() * 100))) + "%");
    if (load->progress() >= 0.9f) load->SetAllowSceneActivation(true);
    co_await engine::NextFrame();
  }
}

}  // namespace demo
