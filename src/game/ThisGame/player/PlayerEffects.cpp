/*
 * Registers the nine effect templates as fields, each under the name of its member, so that they
 * can be set on the character's template by name. There is no other behaviour: nothing here
 * creates an effect.
 */
#include "game/ThisGame/player/PlayerEffects.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void PlayerEffects::Describe(engine::TypeBuilder<PlayerEffects, engine::Behaviour>& t) {
  t.Field("Explosion", &PlayerEffects::Explosion);
  t.Field("ExplosionPreview", &PlayerEffects::ExplosionPreview);
  t.Field("GrenadePath", &PlayerEffects::GrenadePath);
  t.Field("PistolShootParticles", &PlayerEffects::PistolShootParticles);
  t.Field("RifleShootParticles", &PlayerEffects::RifleShootParticles);
  t.Field("HitAnyThingEffect", &PlayerEffects::HitAnyThingEffect);
  t.Field("BloodParticleEffect", &PlayerEffects::BloodParticleEffect);
  t.Field("Shell", &PlayerEffects::Shell);
  t.Field("ThrowExplosionPreview", &PlayerEffects::ThrowExplosionPreview);
}
