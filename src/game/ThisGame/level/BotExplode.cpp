/*
 * Finds the robot's health once at creation, then on the story's event or the registered operation
 * shows the explosion and deals the damage.
 */
#include "game/ThisGame/level/BotExplode.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

void BotExplode::Describe(engine::TypeBuilder<BotExplode, engine::Behaviour>& t) {
  t.Field("explosion", &BotExplode::explosion);
  t.Operation("Explode", &BotExplode::Explode);
}

void BotExplode::OnCreate() {
  health_ = GetComponent<shooter::CharacterHealth>();
  if (!health_) engine::Log::Error("BotExplode on " + sceneObject().name() + " finds no character health");
}

void BotExplode::Explode() {
  // Each reference is tested on its own, so a robot without an effect still takes the damage.
  if (explosion) explosion->SetActive(true);
  if (health_) health_->Deal(kExplosionDamage);
}
