/*
 * Registers the weapon's damage, reach, timings and equip calls by name; it holds data and runs no
 * swing itself.
 */
#include "kits/shooter/Melee.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace shooter {

void Melee::Describe(engine::TypeBuilder<Melee, engine::Behaviour>& t) {
  t.Field("Damage", &Melee::Damage);
  t.Field("Distance", &Melee::Distance);
  t.Field("HitDelay", &Melee::HitDelay);
  t.Field("Cooldown", &Melee::Cooldown);
  t.Field("Equipped", &Melee::Equipped);
}

}  // namespace shooter
