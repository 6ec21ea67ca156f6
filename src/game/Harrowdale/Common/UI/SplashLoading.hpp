#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/Harrowdale/Common/UI/SkipScreen.hpp"

namespace Harrowdale::Common::UI {

// The first scene's screens: a splash for splashScreenTime seconds of game time, then a loading
// screen with a progress bar (range 0 to 100) and a percentage while the main menu loads. skipScreen
// leaves out either screen or both.
class SplashLoading : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> splashUI;
  engine::Ref<engine::SceneObject> loadingUI;
  engine::Ref<engine::Slider> loadingProgbar;
  engine::Ref<engine::Text> loadingProgressText;
  SkipScreen skipScreen = SkipScreen::None;
  float splashScreenTime = 5.0f;
  // Load the main menu asynchronously; otherwise sceneNameToLoad at once.
  bool loadMainMenu = true;
  std::string sceneNameToLoad = "MainMenu";
  // Read once, before the first frame.
  engine::Ref<SceneLoadingManager> manager;

  static void Describe(engine::TypeBuilder<SplashLoading, engine::Behaviour>& t);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void SplashRoutine();
  void StartLoading();
  // Shows or hides a screen; `needed` says whether this choice of skipScreen needs it set.
  void Show(const engine::Ref<engine::SceneObject>& screen, bool active, bool needed, const char* field);
};

}  // namespace Harrowdale::Common::UI
