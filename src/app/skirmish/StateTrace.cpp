#include "app/skirmish/StateTrace.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"

namespace app {
namespace {

// FNV-1a over bytes: stable everywhere, and enough to tell two runs apart.
class Digest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= 0x100000001b3ull;
    }
  }
  void Add(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    Add(&bits, sizeof bits);
  }
  void Add(const std::string& text) { Add(text.data(), text.size()); }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xcbf29ce484222325ull;
};

void AddObject(Digest& digest, engine::SceneObject& object, size_t& count) {
  ++count;
  digest.Add(object.name());
  const bool active = object.activeInHierarchy();
  digest.Add(&active, sizeof active);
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
      all.Add(&value, sizeof value);
      std::string name = scene.root(r).name();
      std::replace(name.begin(), name.end(), ' ', '_');  // one word per root
      char text[32];
      std::snprintf(text, sizeof text, "=%016" PRIx64, value);
      roots += " " + name + text;
    }
  }
  // The roots' digests only on a frame whose digest moved, which keeps a long run's trace small.
  const bool changed = all.value() != lastDigest_;
  lastDigest_ = all.value();
  std::fprintf(file_, "%d %.9g random=%016" PRIx64 " objects=%zu digest=%016" PRIx64 "%s\n", frame,
               world.time().time(), world.random().state(), count, all.value(), changed ? roots.c_str() : "");
}

}  // namespace app
