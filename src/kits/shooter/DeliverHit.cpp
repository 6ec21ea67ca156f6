#include "kits/shooter/DeliverHit.hpp"

#include "kits/shooter/BodyPartHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

bool DeliverHit(engine::SceneObject& struck, const Hit& hit) {
  if (auto* bodyPart = struck.GetComponent<BodyPartHealth>(); bodyPart != nullptr && bodyPart->target()) {
    bodyPart->OnHit(hit);
    return true;
  }
  auto* health = struck.GetComponentInParent<CharacterHealth>();
  if (health == nullptr || !health->RegisterHits) return false;
  health->OnHit(hit);
  return true;
}

}  // namespace shooter
