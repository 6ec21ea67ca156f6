#include "kits/shooter/DeliverHit.hpp"

#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

bool DeliverHit(engine::SceneObject& struck, const Hit& hit) {
  if (auto* bodyPart = struck.GetComponent<BodyPartHealth>(); bodyPart != nullptr && bodyPart->target()) {
    // The relay answers for the hit either way: it never falls through to the health of a parent.
    if (bodyPart->target()->IsDead()) return false;
    bodyPart->OnHit(hit);
    return true;
  }
  auto* health = struck.GetComponentInParent<CharacterHealth>();
  if (health == nullptr || !health->RegisterHits || health->IsDead()) return false;
  health->OnHit(hit);
  return true;
}

}  // namespace shooter
