/*
 * Schedules a single explosion on creation, which damages the living characters in range and then
 * destroys the grenade's object. Victims are gathered with their distances in one pass and struck
 * in a second. Explode may also be called early; a flag then turns the timer's later call into
 * nothing.
 */
#include "kits/shooter/Grenade.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/render/Effect.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/Characters.hpp"

namespace shooter {
namespace {

// Characters are measured at their chest, not their feet.
constexpr float kChestHeight = 1.0f;

bool Spared(const engine::SceneObject* thrower, const CharacterHealth& health) {
  // Without a thrower, or with an untagged one, nobody is spared. Otherwise a matching root tag
  // decides, which covers the thrower too.
  if (thrower == nullptr) return false;
  const std::string& tag = thrower->tag();
  return tag != "Untagged" && tag == health.transform().root().sceneObject().tag();
}

void Sound(engine::World& world, const std::shared_ptr<const engine::AudioClip>& clip, glm::vec3 position) {
  if (!clip) return;
  // The sound gets an object of its own because the grenade is destroyed at the end of Explode.
  // The holder outlives the clip by a tenth of a second.
  engine::SceneObject& holder = world.CreateObject("Explosion Sound");
  holder.transform().SetPosition(position);
  auto& source = holder.AddComponent<engine::AudioSource>();
  source.clip = clip;
  source.Play();
  world.Destroy(holder, clip->seconds() + 0.1f);
}

}  // namespace

void Grenade::Describe(engine::TypeBuilder<Grenade, engine::Behaviour>& t) {
  t.Field("Timer", &Grenade::Timer);
  t.Field("ExplosionRadius", &Grenade::ExplosionRadius);
  t.Field("Damage", &Grenade::Damage);
  t.Field("ExplosionSound", &Grenade::ExplosionSound);
  t.Field("Thrower", &Grenade::Thrower);
}

void Grenade::OnCreate() {
  Invoke([this] { Explode(); }, std::max(0.0f, Timer));
}

void Grenade::Explode() {
  if (exploded_) return;
  exploded_ = true;
  engine::World& world = sceneObject().world();
  const glm::vec3 center = transform().position();
  engine::Effect::Spawn(world, engine::EffectKind::Explosion, center);
  Sound(world, ExplosionSound, center);

  // Chosen first, struck after: a death may change who is living.
  const engine::SceneObject* thrower = Thrower.Get();
  const engine::SceneObject* throwerRoot =
      thrower != nullptr ? &thrower->transform().root().sceneObject() : nullptr;
  std::vector<std::pair<engine::Ref<CharacterHealth>, float>> struck;
  for (CharacterHealth* health : world.Get<Characters>().Living()) {
    const glm::vec3 chest = health->transform().position() + engine::kUp * kChestHeight;
    const float distance = glm::distance(chest, center);
    if (distance > ExplosionRadius || Spared(throwerRoot, *health)) continue;
    struck.emplace_back(*health, distance);
  }
  for (const auto& [target, distance] : struck) {
    CharacterHealth* health = target.Get();
    // An earlier hit in this loop may have killed or removed this character, so each one is
    // checked again.
    if (health == nullptr || health->IsDead()) continue;
    Hit hit;
    // Falls off linearly to half: with 90 damage and a radius of 5, it deals 90 at the center,
    // 67.5 at 2.5 and 45 at the edge. The lower bound keeps a zero radius from dividing by zero.
    hit.damage = Damage * (1.0f - 0.5f * distance / std::max(ExplosionRadius, 1e-3f));
    hit.point = health->transform().position() + engine::kUp * kChestHeight;
    const glm::vec3 away = hit.point - center;
    // A chest exactly at the center has no direction to be thrown in, and normalizing a zero
    // vector would give NaN.
    hit.direction = glm::dot(away, away) > 1e-8f ? glm::normalize(away) : glm::vec3(0.0f);
    hit.attacker = Thrower;
    health->OnHit(hit);
  }
  world.Destroy(sceneObject());
}

}  // namespace shooter
