#pragma once

#include <string>

#include "engine/content/SceneLoad.hpp"
#include "engine/scene/Routine.hpp"
#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"

namespace Harrowdale::Common {

// The only way the game changes scenes: by name, by build index, the current scene again, the next
// or previous scene of the build, or the main menu; at once or asynchronously, with a progress figure
// that loading screens show.
class SceneLoadingManager : public Singleton::SingletonPersistant<SceneLoadingManager> {
 public:
  std::string mainMenuSceneName;
  int loadingProgress = 0;

  int LoadingProgress() const { return loadingProgress; }
  std::string CurrentSceneName() const;
  std::string NextSceneName() const;
  int CurrentSceneIndex() const;
  int NextSceneIndex() const;
  int PreviousSceneIndex() const;

  void LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode);
  void LoadSceneAsync(const std::string& name, engine::LoadSceneMode loadSceneMode);
  void LoadScene(int buildIndex, engine::LoadSceneMode loadSceneMode);
  void LoadSceneAsync(int buildIndex, engine::LoadSceneMode loadSceneMode);
  void LoadMainMenuScene(bool async);
  void LoadCurrentScene(bool async);
  void LoadNextSceneInBuild(bool async, engine::LoadSceneMode loadSceneMode);
  void LoadPreviousScenceInBuild(bool async, engine::LoadSceneMode loadSceneMode);

  static void Describe(
      engine::TypeBuilder<SceneLoadingManager, Singleton::SingletonPersistant<SceneLoadingManager>>& t);

 protected:
  void OnCreate() override;

 private:
  void LoadNeighbourInBuild(int index, bool async, engine::LoadSceneMode loadSceneMode);
  engine::Routine LoadSceneAsyncRoutine(std::string name, engine::LoadSceneMode loadSceneMode);
  engine::Routine LoadSceneAsyncRoutine(int buildIndex, engine::LoadSceneMode loadSceneMode);
  engine::Routine FollowLoad(std::shared_ptr<engine::SceneLoad> load);
};

}  // namespace Harrowdale::Common
