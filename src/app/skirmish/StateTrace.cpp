/*
 * Writes a line of world state per call by walking each scene's roots and hashing their
 * hierarchies. An object adds its own name, activity and pose, then its children's, depth first,
 * so sibling order counts. The root digests feed one for the whole world, which is kept between
 * calls to decide whether the next line lists the roots.
 */
#include "app/skirmish/StateTrace.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"

namespace app {
namespace {

using Digest = engine::StateHash;

void AddObject(Digest& digest, engine::SceneObject& object, size_t& count) {
  ++count;
  digest.Add(std::string_view(object.name()));
  digest.Add(object.activeInHierarchy());
  const engine::Transform& transform = object.transform();
  const glm::vec3 position = transform.position();
  const glm::quat rotation = transform.rotation();
  for (int i = 0; i < 3; ++i)
    digest.Add(position[i]);
  for (int i = 0; i < 4; ++i)
    digest.Add(rotation[i]);
  for (size_t i = 0; i < transform.childCount(); ++i)
    AddObject(digest, transform.GetChild(i).sceneObject(), count);
}

}  // namespace

StateTrace::~StateTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

bool StateTrace::Open(const std::filesystem::path& file, std::string& error) {
  file_ = std::fopen(file.c_str(), "w");
  if (file_ == nullptr) error = std::strerror(errno);
  return file_ != nullptr;
}

void StateTrace::Write(engine::World& world, int frame) {
  // Without a successful Open this does nothing, so a caller need not check first.
  if (file_ == nullptr) return;
  Digest all;
  size_t count = 0;
  std::string roots;
  for (size_t s = 0; s < world.sceneCount(); ++s) {
    engine::Scene& scene = world.scene(s);
    for (size_t r = 0; r < scene.rootCount(); ++r) {
      Digest root;
      size_t objects = 0;
      AddObject(root, scene.root(r), objects);
      count += objects;
      const uint64_t value = root.value();
      all.Add(value);
      std::string name = scene.root(r).name();
      std::replace(name.begin(), name.end(), ' ', '_');  // one word per root
      char text[32];
      // The text takes 18 of the 32 bytes: the equals sign, 16 hex digits and the terminating
      // null.
      std::snprintf(text, sizeof text, "=%016" PRIx64, value);
      roots += " " + name + text;
    }
  }
  // The roots' digests only on a frame whose digest moved, which keeps a long run's trace small.
  const bool changed = all.value() != lastDigest_;
  lastDigest_ = all.value();
  // Nine significant digits are enough to tell any two 32-bit floats apart.
  std::fprintf(file_, "%d %.9g random=%016" PRIx64 " objects=%zu digest=%016" PRIx64 "%s\n", frame,
               world.time().time(), world.random().state().state, count, all.value(),
               changed ? roots.c_str() : "");
}

}  // namespace app
