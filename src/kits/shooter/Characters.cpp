/*
 * Keeps handles to the joined healths in join order and derives from them, on demand, a plain list
 * of those not dead. Join and Leave only mark that list stale; the next query rebuilds it and
 * later ones share the result. A death alone marks nothing, so a dying health must also Leave to
 * drop out of a list already built.
 */
#include "kits/shooter/Characters.hpp"

#include <algorithm>
#include <limits>

#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

Characters::Characters(engine::World&) {}

void Characters::Join(CharacterHealth& health) {
  if (Contains(health)) return;
  members_.emplace_back(health);
  livingStale_ = true;
}

void Characters::Leave(CharacterHealth& health) {
  const engine::Ref<CharacterHealth> leaving(health);
  // Leaving without having joined, or twice, erases nothing and so keeps the built list.
  if (std::erase(members_, leaving) > 0) livingStale_ = true;
}

bool Characters::Contains(const CharacterHealth& health) const {
  return std::any_of(members_.begin(), members_.end(),
                     [&](const engine::Ref<CharacterHealth>& member) { return member.Get() == &health; });
}

const std::vector<CharacterHealth*>& Characters::Living() const {
  if (!livingStale_) return living_;
  living_.clear();
  // A member is normally gone before its handle empties (OnDisable runs first); the check is for
  // safety, not routine.
  for (const auto& member : members_) {
    if (CharacterHealth* health = member.Get(); health != nullptr && !health->IsDead())
      living_.push_back(health);
  }
  livingStale_ = false;
  return living_;
}

size_t Characters::livingCount() const {
  return Living().size();
}

CharacterHealth* Characters::Nearest(glm::vec3 point, const CharacterHealth* excluding) const {
  CharacterHealth* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (CharacterHealth* health : Living()) {
    if (health == excluding) continue;
    // Squared distances rank the same as true ones without a root: an offset of (3, 0, 4) counts
    // as 25, not 5.
    const glm::vec3 offset = health->transform().position() - point;
    const float distance = glm::dot(offset, offset);
    if (distance < best) {
      best = distance;
      nearest = health;
    }
  }
  return nearest;
}

}  // namespace shooter
