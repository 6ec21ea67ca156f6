#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {
class World;
}

namespace shooter {

class Cover;

// The live covers of a world, for motors looking for one to take and enemies looking for one to
// hide behind. Reached as world.Get<shooter::Covers>().
class Covers final : public engine::Subsystem {
 public:
  explicit Covers(engine::World& world);

  // The cover whose nearest point is nearest to `point` within `distance` (measured on the ground
  // plane), or null.
  Cover* Nearest(glm::vec3 point, float distance) const;
  size_t count() const { return members_.size(); }

 private:
  friend class Cover;
  void Join(Cover& cover);
  void Leave(Cover& cover);

  std::vector<engine::Ref<Cover>> members_;
};

}  // namespace shooter
