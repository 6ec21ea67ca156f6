/*
 * Turns every request for a scene change into a checked call on the engine's scene service. Each
 * loader asks CanLoad first, and a refusal is logged and leaves the current scene running.
 * Immediate loads go straight to the service; asynchronous ones start a routine that waits a
 * frame, starts the load and follows it, writing loadingProgress for others to read. The manager's
 * object is persistent, so that routine is not lost with the scene being replaced.
 */
#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <cmath>

#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"

namespace Harrowdale::Common {
namespace {

// Looked up again on each call, so no reference to the service is kept between calls.
engine::Scenes& TheScenes() {
  return engine::World::Current().Get<engine::Scenes>();
}

// Nearest whole number, halves to the even neighbour.
int RoundHalfToEven(double value) {
  // With 2.5 the floor is 2 and the fraction 0.5; 2 is even, so the result is 2. With 3.5 the
  // floor 3 is odd, so the result is 4.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double rounded = fraction > 0.5 ? floor + 1 : floor;
  if (fraction == 0.5) rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
  return static_cast<int>(rounded);
}

}  // namespace

void SceneLoadingManager::Describe(
    engine::TypeBuilder<SceneLoadingManager, Singleton::SingletonPersistant<SceneLoadingManager>>& t) {
  t.Field("mainMenuSceneName", &SceneLoadingManager::mainMenuSceneName);
  t.Field("loadingProgress", &SceneLoadingManager::loadingProgress);
  t.Operation("LoadMainMenuScene", &SceneLoadingManager::LoadMainMenuScene);
  t.Operation("LoadCurrentScene", &SceneLoadingManager::LoadCurrentScene);
}

void SceneLoadingManager::OnCreate() {
  SingletonPersistant::OnCreate();
  // The base step may just have destroyed this component, so no field may be touched before this
  // check.
  if (!IsTheInstance()) return;  // removed as a duplicate
  mainMenuSceneName = "MainMenu";
}

std::string SceneLoadingManager::CurrentSceneName() const {
  return TheScenes().activeSceneName();
}

std::string SceneLoadingManager::NextSceneName() const {
  return TheScenes().NameAt(NextSceneIndex());
}

int SceneLoadingManager::CurrentSceneIndex() const {
  return TheScenes().activeSceneBuildIndex();
}

int SceneLoadingManager::NextSceneIndex() const {
  // Not checked against the build: on the last scene it points past the end, and the loaders leave
  // it to CanLoad to turn that down.
  return CurrentSceneIndex() + 1;
}

int SceneLoadingManager::PreviousSceneIndex() const {
  return CurrentSceneIndex() - 1;
}

void SceneLoadingManager::LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode) {
  if (!TheScenes().CanLoad(sceneName)) {
    engine::Log::Error("SceneLoadingManager: Scene not available of name: " + sceneName);
    return;
  }
  TheScenes().LoadScene(sceneName, loadSceneMode);
}

void SceneLoadingManager::LoadSceneAsync(const std::string& name, engine::LoadSceneMode loadSceneMode) {
  if (!TheScenes().CanLoad(name)) {
    engine::Log::Error("SceneLoadingManager: Scene not available of name: " + name);
    return;
  }
  StartRoutine(LoadSceneAsyncRoutine(name, loadSceneMode));
}

void SceneLoadingManager::LoadScene(int buildIndex, engine::LoadSceneMode loadSceneMode) {
  if (!TheScenes().CanLoad(buildIndex)) {
    engine::Log::Error("SceneLoadingManager: Scene not available at buildIndex " +
                       std::to_string(buildIndex));
    return;
  }
  TheScenes().LoadScene(buildIndex, loadSceneMode);
}

void SceneLoadingManager::LoadSceneAsync(int buildIndex, engine::LoadSceneMode loadSceneMode) {
  if (!TheScenes().CanLoad(buildIndex)) {
    engine::Log::Error("SceneLoadingManager: Scene not available at buildIndex " +
                       std::to_string(buildIndex));
    return;
  }
  StartRoutine(LoadSceneAsyncRoutine(buildIndex, loadSceneMode));
}

void SceneLoadingManager::LoadMainMenuScene(bool async) {
  // Checked before the choice of path, so the error names the main menu scene whichever way it was
  // to be loaded.
  if (!TheScenes().CanLoad(mainMenuSceneName)) {
    engine::Log::Error("SceneLoadingManager: Scene not available of name " + mainMenuSceneName);
    return;
  }
  if (async) {
    LoadSceneAsync(mainMenuSceneName, engine::LoadSceneMode::Single);
  } else {
    LoadScene(mainMenuSceneName, engine::LoadSceneMode::Single);
  }
}

void SceneLoadingManager::LoadCurrentScene(bool async) {
  const int index = CurrentSceneIndex();
  if (async) {
    LoadSceneAsync(index, engine::LoadSceneMode::Single);
  } else {
    LoadScene(index, engine::LoadSceneMode::Single);
  }
}

void SceneLoadingManager::LoadNextSceneInBuild(bool async, engine::LoadSceneMode loadSceneMode) {
  LoadNeighbourInBuild(CurrentSceneIndex() + 1, async, loadSceneMode);
}

void SceneLoadingManager::LoadPreviousScenceInBuild(bool async, engine::LoadSceneMode loadSceneMode) {
  LoadNeighbourInBuild(CurrentSceneIndex() - 1, async, loadSceneMode);
}

// Shared by the next and previous loaders: with scene 3 active they pass 4 and 2.
void SceneLoadingManager::LoadNeighbourInBuild(int index, bool async, engine::LoadSceneMode loadSceneMode) {
  if (!TheScenes().CanLoad(index)) {
    engine::Log::Error("SceneLoadingManager: Scene not available at buildIndex " + std::to_string(index));
    return;
  }
  if (async) {
    LoadSceneAsync(index, loadSceneMode);
  } else {
    LoadScene(index, loadSceneMode);
  }
}

// The name is taken by value because the routine resumes a frame later, when the caller's string
// may be gone.
engine::Routine SceneLoadingManager::LoadSceneAsyncRoutine(std::string name,
                                                           engine::LoadSceneMode loadSceneMode) {
  co_await engine::NextFrame();
  co_await FollowLoad(TheScenes().LoadSceneAsync(name, loadSceneMode));
}

engine::Routine SceneLoadingManager::LoadSceneAsyncRoutine(int buildIndex,
                                                           engine::LoadSceneMode loadSceneMode) {
  co_await engine::NextFrame();
  co_await FollowLoad(TheScenes().LoadSceneAsync(buildIndex, loadSceneMode));
}

engine::Routine SceneLoadingManager::FollowLoad(std::shared_ptr<engine::SceneLoad> load) {
  // Without a load there is nothing to follow, and loadingProgress keeps its earlier figure.
  if (!load) co_return;
  load->SetAllowSceneActivation(false);
  while (!load->isDone()) {
    // A progress of 0.9f is slightly under 0.9 as a double, giving about 89.999998, which rounds
    // to 90. A progress of 0.125 gives 12.5 and so 12.
    loadingProgress = RoundHalfToEven(static_cast<double>(load->progress()) * 100.0);
    // Asked for only after the figure is written, so screens can show the 90 or more that led to
    // the switch.
    if (load->progress() >= 0.9f) load->SetAllowSceneActivation(true);
    co_await engine::NextFrame();
  }
}

}  // namespace Harrowdale::Common
