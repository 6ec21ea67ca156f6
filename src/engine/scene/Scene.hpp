#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;
namespace internal {
class Hierarchy;
class Lifecycle;
}  // namespace internal

// A loaded scene: a named list of root objects that it owns. The objects of a scene come to life
// and get their callbacks, except in the world's template store, whose objects are originals to
// copy from.
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique within the world for its whole run, unlike the scene's address, which a later scene may reuse.
  uint64_t id() const { return id_; }
  // Position in the build's scene list, or -1 for a scene made at run time.
  int buildIndex() const { return buildIndex_; }
  // The world's store of originals: its objects never come to life and are never found.
  bool isTemplateStore() const { return kind_ == Kind::TemplateStore; }
  // The scene whose objects survive every load.
  bool persistent() const { return kind_ == Kind::Persistent; }

  size_t rootCount() const { return roots_.size(); }
  SceneObject& root(size_t index) const { return *roots_.at(index); }

 private:
  friend class World;
  friend class internal::Hierarchy;
  friend class internal::Lifecycle;

  enum class Kind : uint8_t { Loaded, Persistent, TemplateStore };

  Scene(World& world, uint64_t id, std::string name, int buildIndex, Kind kind);

  World* world_;
  uint64_t id_;
  std::string name_;
  int buildIndex_;
  Kind kind_;
  bool closed_ = false;  // takes no more root objects (torn down for good)
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
