#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"

class btDispatcher;
class btPersistentManifold;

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
// the solver lifts it by a hair. A pair is named by its colliders' ids, so an episode outlives
// Bullet making its manifold anew (as it does when a body's compound shape changes).
//
// Only manifolds Bullet worked on are read: one between two objects that slept through the step
// keeps its points, so its pair keeps its state without a look. A pair ends when its manifold loses
// its last point or is let go.
class ContactTracker {
 public:
  static constexpr float kTouchDistance = 0.01f;

  // Bullet is letting go of `manifold` (its objects stopped overlapping, or one of them left).
  void Released(const btPersistentManifold& manifold);

  // Reads the contact points the dispatcher kept after a step and appends each pair that began
  // touching in it to `began`, in the order of the pairs' ids.
  void Update(btDispatcher& dispatcher, std::vector<ContactBegin>& began);

  // Pairs touching now.
  size_t touchingCount() const { return touching_.size(); }

 private:
  using Pair = std::pair<uint64_t, uint64_t>;  // the ids, smaller first
  struct PairHash {
    size_t operator()(const Pair& pair) const noexcept {
      return std::hash<uint64_t>()(pair.first * 0x9E3779B97F4A7C15ull ^ pair.second);
    }
  };
  struct Point {
    Pair pair;
    float distance;
    ContactBegin contact;
  };

  // Reads the points of a manifold Bullet worked on in the step; one left without any ends its pair.
  void Read(const btPersistentManifold& manifold);
  void Ending(const btPersistentManifold& manifold);

  std::unordered_set<Pair, PairHash> touching_;
  // The pair of each manifold seen with points, to end it when the manifold empties or goes.
  std::unordered_map<const btPersistentManifold*, Pair> manifoldPairs_;
  std::vector<Pair> ending_;  // pairs whose manifold emptied or went since the last update
  std::vector<Point> points_;
  std::vector<Pair> seen_;  // pairs with points in this update, sorted
};

}  // namespace engine
