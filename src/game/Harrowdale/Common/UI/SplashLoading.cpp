/*
 * Runs the opening screens and starts the load that leaves them. OnStart finds the scene manager,
 * sets both screens according to skipScreen, and starts loading at once unless both screens are
 * wanted, in which case a timed call does it after the splash. Meanwhile each update copies the
 * manager's progress to the bar and the text.
 */
#include "game/Harrowdale/Common/UI/SplashLoading.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

namespace Harrowdale::Common::UI {

void SplashLoading::Describe(engine::TypeBuilder<SplashLoading, engine::Behaviour>& t) {
  t.Field("splashUI", &SplashLoading::splashUI);
  t.Field("loadingUI", &SplashLoading::loadingUI);
  t.Field("loadingProgbar", &SplashLoading::loadingProgbar);
  t.Field("loadingProgressText", &SplashLoading::loadingProgressText);
  t.Field("skipScreen", &SplashLoading::skipScreen);
  t.Field("splashScreenTime", &SplashLoading::splashScreenTime);
  t.Field("loadMainMenu", &SplashLoading::loadMainMenu);
  t.Field("sceneNameToLoad", &SplashLoading::sceneNameToLoad);
}

void SplashLoading::OnStart() {
  // Comes first because StartLoading does nothing without a manager. Instance() makes one if the
  // loaded scenes have none.
  manager = engine::Ref<SceneLoadingManager>(SceneLoadingManager::Instance());
  switch (skipScreen) {
    case SkipScreen::None:
      Show(splashUI, true, true, "splashUI");
      Show(loadingUI, false, true, "loadingUI");
      Invoke([this] { SplashRoutine(); }, splashScreenTime);
      // Returns instead of breaking, since StartLoading below would otherwise run while the splash
      // still has its time to serve.
      return;
    case SkipScreen::SplashScreen:
      Show(splashUI, false, false, "splashUI");
      Show(loadingUI, true, true, "loadingUI");
      break;
    case SkipScreen::LoadingScreen:
      Show(splashUI, true, true, "splashUI");
      Show(loadingUI, false, false, "loadingUI");
      break;
    case SkipScreen::Both:
      Show(splashUI, false, false, "splashUI");
      Show(loadingUI, false, false, "loadingUI");
      break;
    default:
      // A value outside the enum changes no screen and starts no load.
      return;
  }
  StartLoading();
}

void SplashLoading::OnUpdate() {
  if (!manager) return;
  const int progress = manager->LoadingProgress();
  if (loadingProgbar) loadingProgbar->SetValue(static_cast<float>(progress));
  if (loadingProgressText) loadingProgressText->SetText(std::to_string(progress) + "%");
}

void SplashLoading::SplashRoutine() {
  Show(splashUI, false, false, "splashUI");
  // Not marked as needed, because OnStart has already logged an error if this screen is unset.
  Show(loadingUI, true, false, "loadingUI");
  StartLoading();
}

void SplashLoading::StartLoading() {
  if (!manager) return;
  if (loadMainMenu) {
    manager->LoadMainMenuScene(true);
  } else {
    // This path bypasses the manager's progress routine, so it does not move the bar.
    manager->LoadScene(sceneNameToLoad, engine::LoadSceneMode::Single);
  }
}

void SplashLoading::Show(const engine::Ref<engine::SceneObject>& screen, bool active, bool needed,
                         const char* field) {
  if (screen) {
    screen->SetActive(active);
  } else if (needed) {
    engine::Log::Error("SplashLoading on " + sceneObject().name() + ": " + field +
                       " is not set; that screen cannot be shown");
  }
}

}  // namespace Harrowdale::Common::UI
