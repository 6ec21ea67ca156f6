#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class LoadSceneMode {
  Single,    // the new scene replaces every loaded scene
  Additive,  // the new scene joins those loaded
};

// One scene load in progress. Its file is read and parsed on a worker thread; the progress figure
// goes from 0 to 0.9 when that is done and holds there while activation is not allowed; once allowed,
// the scene is built and activated on the main thread at the end of a frame, and the figure is 1.
class SceneLoad {
 public:
  const std::string& sceneName() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  LoadSceneMode mode() const { return mode_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

  // What the worker thread hands back: the document, or why there is none. Held by a shared
  // pointer so that this header need not know the JSON type.
  struct Parsed {
    std::shared_ptr<const nlohmann::json> document;
    std::string error;
  };

 private:
  friend class Scenes;

  std::string name_;
  int buildIndex_ = -1;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  std::future<Parsed> worker_;
  std::optional<Parsed> parsed_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowActivation_ = true;
};

}  // namespace engine
