#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {
class World;
}

namespace shooter {

class CharacterHealth;

// The living characters of a world, for enemies choosing a target and the autopilot choosing a
// robot: every CharacterHealth that is live (enabled, on an active object) and not dead, in the
// order they joined. A health joins when it becomes live and leaves when it dies, is disabled or
// deactivated, or is destroyed. Reached as world.Get<shooter::Characters>().
//
// The pointers handed out are valid for the length of the call that asked; keep a Ref instead.
// Asking costs nothing but the walk: the list is made again only after someone joined or left, so
// thirty robots looking for a target every frame do not each build one.
class Characters final : public engine::Subsystem {
 public:
  explicit Characters(engine::World& world);

  // Valid until the next join or leave.
  const std::vector<CharacterHealth*>& Living() const;
  size_t livingCount() const;
  bool Contains(const CharacterHealth& health) const;
  // The living character whose object is nearest to `point` (the earliest joined on a tie), leaving
  // out `excluding`; null when there is none.
  CharacterHealth* Nearest(glm::vec3 point, const CharacterHealth* excluding = nullptr) const;

 private:
  friend class CharacterHealth;
  void Join(CharacterHealth& health);
  void Leave(CharacterHealth& health);

  std::vector<engine::Ref<CharacterHealth>> members_;
  mutable std::vector<CharacterHealth*> living_;
  mutable bool livingStale_ = true;
};

}  // namespace shooter
