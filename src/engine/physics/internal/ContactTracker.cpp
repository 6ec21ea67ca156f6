#include "engine/physics/internal/ContactTracker.hpp"

#include <algorithm>

#include "engine/physics/internal/BulletMath.hpp"
#include "engine/physics/internal/PhysicsRecords.hpp"

namespace engine {

void ContactTracker::Released(const btPersistentManifold& manifold) {
  Ending(manifold);
}

void ContactTracker::Ending(const btPersistentManifold& manifold) {
  const auto found = manifoldPairs_.find(&manifold);
  if (found == manifoldPairs_.end()) return;
  ending_.push_back(found->second);
  manifoldPairs_.erase(found);
}

void ContactTracker::Read(const btPersistentManifold& manifold) {
  const size_t first = points_.size();
  for (int j = 0; j < manifold.getNumContacts(); ++j) {
    const btManifoldPoint& point = manifold.getContactPoint(j);
    detail::ColliderRecord* a = detail::ColliderAt(manifold.getBody0(), point.m_index0);
    detail::ColliderRecord* b = detail::ColliderAt(manifold.getBody1(), point.m_index1);
    if (a == nullptr || b == nullptr || a == b) continue;
    const glm::vec3 middle =
        0.5f * (bullet::ToGlm(point.getPositionWorldOnA()) + bullet::ToGlm(point.getPositionWorldOnB()));
    // Bullet's normal points from body 1 towards body 0.
    glm::vec3 normal = bullet::ToGlm(point.m_normalWorldOnB);
    if (a->id > b->id) {
      std::swap(a, b);
      normal = -normal;
    }
    points_.push_back({{a->id, b->id}, point.getDistance(), {a, b, middle, normal}});
  }
  if (points_.size() == first) {
    Ending(manifold);
    return;
  }
  // A manifold stands for one pair; should it ever come to stand for another, the old one ends.
  const Pair pair = points_.back().pair;
  auto [entry, added] = manifoldPairs_.try_emplace(&manifold, pair);
  if (!added && entry->second != pair) {
    ending_.push_back(entry->second);
    entry->second = pair;
  }
}

void ContactTracker::Update(btDispatcher& dispatcher, std::vector<ContactBegin>& began) {
  points_.clear();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    if (detail::Resting(manifold.getBody0()) && detail::Resting(manifold.getBody1())) continue;
    Read(manifold);
  }
  // Grouped by pair, the deepest point of each first.
  std::sort(points_.begin(), points_.end(), [](const Point& x, const Point& y) {
    if (x.pair != y.pair) return x.pair < y.pair;
    return x.distance < y.distance;
  });

  seen_.clear();
  for (size_t i = 0; i < points_.size();) {
    const Point& deepest = points_[i];
    const Pair pair = deepest.pair;
    while (i < points_.size() && points_[i].pair == pair)
      ++i;
    seen_.push_back(pair);
    if (touching_.contains(pair) || deepest.distance > kTouchDistance) continue;
    touching_.insert(pair);
    began.push_back(deepest.contact);
  }
  // A pair whose manifold emptied or went ends, unless Bullet keeps points for it elsewhere (a
  // manifold made anew in the same step).
  for (const Pair& pair : ending_) {
    if (!std::binary_search(seen_.begin(), seen_.end(), pair)) touching_.erase(pair);
  }
  ending_.clear();
}

}  // namespace engine
