/*
 * Keeps a list of covers, holding each one once, and answers nearest-cover queries with a linear
 * scan that skips references that no longer resolve.
 */
#include "kits/shooter/Covers.hpp"

#include <algorithm>

#include "kits/shooter/Cover.hpp"

namespace shooter {

Covers::Covers(engine::World&) {}

void Covers::Join(Cover& cover) {
  const engine::Ref<Cover> joining(cover);
  if (std::find(members_.begin(), members_.end(), joining) == members_.end()) members_.push_back(joining);
}

void Covers::Leave(Cover& cover) {
  const engine::Ref<Cover> leaving(cover);
  std::erase(members_, leaving);
}

Cover* Covers::Nearest(glm::vec3 point, float distance) const {
  Cover* nearest = nullptr;
  // The squared range is the first value to beat, so one test does both jobs: with distance 12, a
  // cover at 144 still counts.
  float best = distance * distance;
  for (const auto& member : members_) {
    Cover* cover = member.Get();
    if (cover == nullptr) continue;
    glm::vec3 offset = cover->ClosestPoint(point) - point;
    offset.y = 0.0f;
    const float squared = glm::dot(offset, offset);
    if (squared <= best) {
      best = squared;
      nearest = cover;
    }
  }
  return nearest;
}

}  // namespace shooter
