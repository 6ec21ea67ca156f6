#pragma once

#include "engine/content/TemplateRef.hpp"
#include "engine/scene/Behaviour.hpp"

// The effect templates of a player character, set on its template. Carried as data: the kit's
// weapons show their own flashes, sparks and explosions.
class PlayerEffects : public engine::Behaviour {
 public:
  engine::TemplateRef Explosion;
  engine::TemplateRef ExplosionPreview;
  engine::TemplateRef GrenadePath;
  engine::TemplateRef PistolShootParticles;
  engine::TemplateRef RifleShootParticles;
  engine::TemplateRef HitAnyThingEffect;
  engine::TemplateRef BloodParticleEffect;
  engine::TemplateRef Shell;
  engine::TemplateRef ThrowExplosionPreview;

  static void Describe(engine::TypeBuilder<PlayerEffects, engine::Behaviour>& t);
};
