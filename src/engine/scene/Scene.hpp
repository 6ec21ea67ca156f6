#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

// A loaded scene: a named list of root objects that it owns. A live scene runs the lifecycle of its
// objects; the world's template store is the one scene that is not live (its objects are originals
// to copy from and never get callbacks).
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique within the world for its whole run, unlike the scene's address, which a later scene may reuse.
  uint64_t id() const { return id_; }
  // Position in the build's scene list, or -1 for a scene made at run time.
  int buildIndex() const { return buildIndex_; }
  bool live() const { return live_; }
  bool persistent() const { return persistent_; }

  size_t rootCount() const { return roots_.size(); }
  SceneObject& root(size_t index) const { return *roots_.at(index); }

 private:
  friend class World;
  friend class SceneObject;
  friend class Transform;
  Scene(World& world, uint64_t id, std::string name, int buildIndex, bool live, bool persistent);

  World* world_;
  uint64_t id_;
  std::string name_;
  int buildIndex_;
  bool live_;
  bool persistent_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
