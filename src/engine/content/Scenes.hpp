#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/SceneLoad.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class Scene;
class World;

// The scenes of the build and their loading. The build list is <content>/build.json,
// {"scenes": ["Splash", "MainMenu", ...]}, index 0 first; scene N's file is <content>/Scenes/<name>.json.
//
// A load at once completes at the end of the frame it was asked in; an asynchronous one reads its file
// on a worker thread and completes at the end of a later frame (see SceneLoad). A single load unloads
// every loaded scene before building the new one; objects made persistent survive every load.
class Scenes : public Subsystem {
 public:
  explicit Scenes(World& world);
  ~Scenes() override;

  int sceneCountInBuild() const { return static_cast<int>(buildList_.size()); }
  // The name at a build index, or empty when there is none.
  std::string NameAt(int buildIndex) const;
  // The build index of a scene, or -1.
  int IndexOf(std::string_view name) const;

  // Part of the build and its file present.
  bool CanLoad(std::string_view name) const;
  bool CanLoad(int buildIndex) const;

  void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name,
                                            LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Builds a scene at once, within the call (start-up, tools, tests); null when it cannot be loaded.
  Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

  std::string activeSceneName() const;
  int activeSceneBuildIndex() const;

  void BeginFrame(World& world) override;
  void EndFrame(World& world) override;
  FrameOrder frameOrder() const override { return FrameOrder::Scenes; }

 private:
  std::shared_ptr<SceneLoad> Start(std::string_view name, LoadSceneMode mode, bool async);
  void CollectWorker(SceneLoad& load, bool wait);
  Scene* Activate(SceneLoad& load);
  std::filesystem::path FileOf(std::string_view name) const;

  World& world_;
  std::vector<std::string> buildList_;
  std::vector<std::shared_ptr<SceneLoad>> pending_;
};

}  // namespace engine
