#pragma once

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "kits/shooter/Hit.hpp"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace shooter {

// Where a shot ended.
struct ShotResult {
  // It met something (a character, a wall) within its distance.
  bool struck = false;
  // A health took its damage.
  bool damaged = false;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  // The object of the collider it stopped at.
  engine::Ref<engine::SceneObject> object;
};

// One bullet, or the swing of a blade, along a straight line: it passes through triggers that count
// no hits, through the dead, and through the body of a character whose hits count on its hit boxes
// only (to reach those boxes), and stops at the first thing that takes it. A character sharing the
// shooter's tag (on the root of either) stops it without harm: robots do not shoot robots.
struct Shot {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float distance = 100.0f;
  // Its damage and attacker; where and which way it strikes are filled in.
  Hit hit;
  // Left out of the shot, with everything below it.
  engine::Ref<engine::SceneObject> shooter;

  ShotResult Fire(engine::World& world) const;
};

}  // namespace shooter
