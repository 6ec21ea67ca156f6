#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// The one file system every content read goes through, on PhysFS: the world's content root (the
// content folder, or a pack: a zip archive of one) with its overlay folder mounted over it, whose
// files win over the same paths in the root. Paths are relative to the content root, with "/"
// between names. A pack is checked against the digest the build gave it before it is mounted, so
// that a damaged or truncated pack is one error line at the start, naming it, and not an error at
// every read. All PhysFS calls of the game are in here (a phone build mounts its pack from inside
// the application package here too).
//
// PhysFS mounts for the whole process. A world mounts its content when it first needs it (its scene
// list, its resources, the window's font), in place of what a world before it mounted, and leaves it
// mounted when it goes, so that a scene a worker still reads while the world is torn down reads on.
// One world reads content at a time.
class ContentFileSystem : public Subsystem {
 public:
  explicit ContentFileSystem(World& world);
  ~ContentFileSystem() override;
  ContentFileSystem(const ContentFileSystem&) = delete;
  ContentFileSystem& operator=(const ContentFileSystem&) = delete;

  // Whether the content root is mounted; false after the one error line that said why not.
  bool mounted() const { return mounted_; }

  // The whole of a regular file of the mounted content, up to `maxBytes`. Nothing, with `problem`
  // saying why in a phrase ("it does not exist", "it is a FIFO, not a regular file"), when it cannot
  // be had. `path` is already known to be a plain relative path.
  static std::optional<std::string> Read(std::string_view path, size_t maxBytes, std::string& problem);
  // Whether the mounted content has a file (not a folder) at the path.
  static bool HasFile(std::string_view path);
  // Every file of the mounted content under a folder ("" for all), by its content path, in order.
  static std::vector<std::string> FilesUnder(std::string_view folder);

 private:
  bool mounted_ = false;
};

}  // namespace engine
