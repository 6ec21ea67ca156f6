/*
 * Compares the pairs in contact after this step with those of the step before and reports the new
 * ones. Contact points are gathered, sorted into one run per pair, and each run gives one
 * decision. The sorted list of touching pairs carries over between calls, so Update belongs once
 * after each step.
 */
#include "engine/physics/ContactTracker.hpp"

#include <algorithm>

#include "engine/physics/BulletMath.hpp"
#include "engine/physics/PhysicsRecords.hpp"

namespace engine {

void ContactTracker::Update(btDispatcher& dispatcher, std::vector<ContactBegin>& began) {
  points_.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold.getContactPoint(j);
      detail::ColliderRecord* a = detail::ColliderAt(manifold.getBody0(), point.m_index0);
      detail::ColliderRecord* b = detail::ColliderAt(manifold.getBody1(), point.m_index1);
      if (a == nullptr || b == nullptr || a == b) continue;
      const glm::vec3 middle =
          0.5f * (bullet::ToGlm(point.getPositionWorldOnA()) + bullet::ToGlm(point.getPositionWorldOnB()));
      // Bullet's normal points from body 1 towards body 0.
      glm::vec3 normal = bullet::ToGlm(point.m_normalWorldOnB);
      // The lower id goes first, so a pair has the same key whichever way round Bullet holds it;
      // the normal turns with the swap.
      if (a->id > b->id) {
        std::swap(a, b);
        normal = -normal;
      }
      points_.push_back({a->id, b->id, point.getDistance(), {a, b, middle, normal}});
    }
  }
  // Grouped by pair, the deepest point of each first.
  std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) {
    if (x.first != y.first) return x.first < y.first;
    if (x.second != y.second) return x.second < y.second;
    return x.distance < y.distance;
  });

  nextTouching_.clear();
  for (size_t i = 0; i < points_.size();) {
    const Point& deepest = points_[i];
    const std::pair<uint64_t, uint64_t> pair{deepest.first, deepest.second};
    while (i < points_.size() && points_[i].first == pair.first && points_[i].second == pair.second)
      ++i;
    const bool wasTouching = std::binary_search(touching_.begin(), touching_.end(), pair);
    // A new pair needs a point within 0.01: one at 0.015 starts nothing, yet keeps a pair that
    // already touches.
    if (!wasTouching && deepest.distance > kTouchDistance) continue;
    // Pairs are added in sorted order, which the binary search in the next call relies on.
    nextTouching_.push_back(pair);
    if (!wasTouching) began.push_back(deepest.contact);
  }
  touching_.swap(nextTouching_);
}

}  // namespace engine
