/*
 * Relays a hit on one body part to the health of the whole character. Each hit asks target() for
 * the health, which searches the parents again only while none is known.
 */
#include "kits/shooter/BodyPartHealth.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include "engine/core/Log.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

void BodyPartHealth::Describe(engine::TypeBuilder<BodyPartHealth, engine::Behaviour>& t) {
  t.Field("DamageScale", &BodyPartHealth::DamageScale);
  t.Field("TargetHealth", &BodyPartHealth::TargetHealth);
}

void BodyPartHealth::OnCreate() {
  target();
}

CharacterHealth* BodyPartHealth::target() {
  if (!TargetHealth) TargetHealth = sceneObject().GetComponentInParent<CharacterHealth>();
  return TargetHealth.Get();
}

void BodyPartHealth::OnHit(const Hit& hit) {
  CharacterHealth* health = target();
  if (health == nullptr) {
    if (!warnedNoTarget_) {
      engine::Log::Warning("BodyPartHealth on " + sceneObject().name() +
                           " has no CharacterHealth to pass hits to");
      warnedNoTarget_ = true;
    }
    return;
  }
  // The hit arrives as a const reference, so the scaling is done on a copy: a damage of 20 on a
  // head with scale 5 arrives as 100.
  Hit scaled = hit;
  scaled.damage *= DamageScale;
  health->OnHit(scaled);
}

}  // namespace shooter
