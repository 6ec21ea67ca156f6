#include "kits/shooter/CharacterHealth.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/Characters.hpp"

namespace shooter {

void CharacterHealth::HashState(engine::StateHash& hash) const {
  hash.Add(Health);
  hash.Add(MaxHealth);
  hash.Add(dead_);
  hash.Add(static_cast<uint64_t>(hitCount_));
}

void CharacterHealth::Describe(engine::TypeBuilder<CharacterHealth, engine::Behaviour>& t) {
  t.Field("Health", &CharacterHealth::Health);
  t.Field("MaxHealth", &CharacterHealth::MaxHealth);
  t.Field("RegisterHits", &CharacterHealth::RegisterHits);
  t.Operation("Deal", &CharacterHealth::Deal);
}

void CharacterHealth::OnCreate() {
  FillUnsetHealth();
}

void CharacterHealth::OnEnable() {
  if (!dead_) sceneObject().world().Get<Characters>().Join(*this);
}

void CharacterHealth::OnDisable() {
  // The world may be tearing down; a registry that was never made has nothing to forget.
  if (auto* characters = sceneObject().world().GetSubsystem<Characters>()) characters->Leave(*this);
}

void CharacterHealth::FillUnsetHealth() {
  if (std::isnan(Health)) Health = MaxHealth;
}

void CharacterHealth::OnHit(const Hit& hit) {
  // Damage may arrive before the object was ever active (a script hitting a dormant character).
  FillUnsetHealth();
  if (dead_) return;
  ++hitCount_;
  lastHit_ = hit;
  Health = std::max(0.0f, Health - std::max(0.0f, hit.damage));
  if (Health <= 0.0f) Die();
}

void CharacterHealth::Deal(float damage) {
  Hit hit;
  hit.damage = damage;
  hit.point = transform().position();
  OnHit(hit);
}

void CharacterHealth::Revive(float health) {
  if (!(health > 0.0f && health <= MaxHealth)) {
    engine::Log::Warning("CharacterHealth on " + sceneObject().name() + " cannot revive with health " +
                         std::to_string(health));
    return;
  }
  Health = health;
  if (!dead_) return;
  dead_ = false;
  if (isActiveAndEnabled()) sceneObject().world().Get<Characters>().Join(*this);
}

void CharacterHealth::Die() {
  dead_ = true;
  // Out of the registry first, so that handlers looking for the living no longer find this one.
  if (auto* characters = sceneObject().world().GetSubsystem<Characters>()) characters->Leave(*this);
  OnDead.Publish();
}

}  // namespace shooter
