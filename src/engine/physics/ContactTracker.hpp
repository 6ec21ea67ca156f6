#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

class btDispatcher;

namespace engine {

namespace detail {
struct ColliderRecord;
}

// A pair of colliders that began touching in the last step. The records are valid only until game
// code runs again.
struct ContactBegin {
  detail::ColliderRecord* first;
  detail::ColliderRecord* second;
  glm::vec3 point;
  glm::vec3 normal;  // from `second` towards `first`
};

// Tells, after each step of one Bullet world, which pairs of colliders began touching. A pair
// begins touching when one of its contact points comes within kTouchDistance, and stays touching
// while Bullet keeps any contact point for it, so a resting body does not report again each time
// the solver lifts it by a hair.
class ContactTracker {
 public:
  static constexpr float kTouchDistance = 0.01f;

  // Reads the contact points the dispatcher kept after a step and appends each pair that began
  // touching in it to `began`, in the order of the pairs' ids.
  void Update(btDispatcher& dispatcher, std::vector<ContactBegin>& began);

 private:
  struct Point {
    uint64_t first;
    uint64_t second;
    float distance;
    ContactBegin contact;
  };

  std::vector<std::pair<uint64_t, uint64_t>> touching_;  // sorted
  std::vector<std::pair<uint64_t, uint64_t>> nextTouching_;
  std::vector<Point> points_;
};

}  // namespace engine
