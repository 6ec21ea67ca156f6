/*
 * Plays one short-lived visual effect on its object. Enabling arms a burst, the first update fires
 * it, and each update ages the effect until it destroys its own object. What it shows is handed to
 * the world's EffectSystem; while that is not simulating nothing is emitted, but the age still
 * runs. The look table gives each kind its default lifetime, sizes and colour, and is also the
 * yardstick against which an edited end size is measured.
 */
#include "engine/render/Effect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

struct EffectLook {
  float lifetime, startSize, endSize;
  Color color;
};

// Indexed by the numeric value of EffectKind, so the rows must keep the enum's order and a new
// kind needs a row of its own.
constexpr std::array<EffectLook, 7> kEffectLooks{{
    {0.08f, 0.25f, 0.45f, {1.0f, 0.9f, 0.5f, 1.0f}},    // muzzle flash: a blink
    {0.25f, 0.10f, 0.45f, {1.0f, 0.75f, 0.3f, 1.0f}},   // hit spark
    {0.90f, 0.50f, 4.00f, {1.0f, 0.45f, 0.1f, 1.0f}},   // explosion
    {2.00f, 0.50f, 2.50f, {0.4f, 0.4f, 0.42f, 0.8f}},   // smoke
    {0.25f, 0.10f, 0.45f, {0.7f, 0.66f, 0.6f, 1.0f}},   // dust
    {0.25f, 0.10f, 0.45f, {1.0f, 0.75f, 0.3f, 1.0f}},   // robot hit
    {0.20f, 0.10f, 0.30f, {0.72f, 0.68f, 0.6f, 1.0f}},  // footstep dust
}};

const EffectLook& LookOf(EffectKind kind) {
  const auto index = static_cast<size_t>(kind);
  // A number outside the table gets row 1, the hit spark, instead of reading past the end. A
  // negative one turns into a huge size_t and is caught by the same test.
  return kEffectLooks[index < kEffectLooks.size() ? index : 1];
}

// Smoke puffs a second, at the look's size.
constexpr float kSmokeRate = 7.0f;
// An explosion shakes the view when the camera is within this many metres, the closer the more.
constexpr float kShakeReach = 22.0f;

}  // namespace

void Effect::Describe(TypeBuilder<Effect, Behaviour>& t) {
  t.Field("kind", &Effect::kind);
  t.Field("lifetime", &Effect::lifetime);
  t.Field("startSize", &Effect::startSize);
  t.Field("endSize", &Effect::endSize);
  t.Field("color", &Effect::color);
}

void Effect::ApplyLook(Effect& effect, EffectKind kind) {
  const EffectLook& look = LookOf(kind);
  effect.kind = kind;
  effect.lifetime = look.lifetime;
  effect.startSize = look.startSize;
  effect.endSize = look.endSize;
  effect.color = look.color;
}

SceneObject& Effect::Spawn(World& world, EffectKind kind, glm::vec3 position, glm::vec3 direction) {
  SceneObject& object = world.CreateObject("Effect");
  object.transform().SetPosition(position);
  // A zero or non-finite direction has no heading to normalise, so the object then keeps the
  // rotation it was created with.
  if (IsFinite(direction) && glm::length(direction) > 1e-6f)
    object.transform().SetRotation(LookRotation(glm::normalize(direction)));
  ApplyLook(object.AddComponent<Effect>(), kind);
  return object;
}

float Effect::progress() const {
  // Written as a negation so that a NaN lifetime counts as finished too, and the division below
  // never sees zero.
  if (!(lifetime > 0.0f)) return 1.0f;
  return std::clamp(age_ / lifetime, 0.0f, 1.0f);
}

// Only endSize counts here. An explosion's look ends at 4, so an endSize of 8 gives 2, while 400
// would give 100 and is held at 20.
float Effect::scale() const {
  const float base = LookOf(kind).endSize;
  const float size = endSize / base;
  return std::isfinite(size) ? std::clamp(size, 0.05f, 20.0f) : 1.0f;
}

void Effect::OnEnable() {
  // The burst waits for the first update, so that whoever made the effect can set it up first.
  bursting_ = true;
}

void Effect::Burst() {
  EffectSystem& effects = sceneObject().world().Get<EffectSystem>();
  // OnUpdate has already cleared the flag, so a burst skipped here is not made up later unless the
  // effect is enabled again.
  if (!effects.simulating()) return;
  const glm::vec3 at = transform().position();
  const glm::vec3 facing = transform().forward();
  const float s = scale();
  const Color white;
  switch (kind) {
    case EffectKind::MuzzleFlash:
      effects.Emit(ParticleKind::Flash, at, facing, 2, s);
      effects.Emit(ParticleKind::Spark, at, facing, 3, 0.6f);
      effects.Lighten(at, {1.0f, 0.78f, 0.45f, 1.0f}, 3.0f, 7.0f, 0.07f);
      break;
    case EffectKind::HitSpark:
      effects.Emit(ParticleKind::Spark, at, facing, 10, s);
      effects.Emit(ParticleKind::Flash, at, facing, 1, 0.45f * s);
      // The facing doubles as the surface normal, so a hit effect must be spawned pointing out of
      // the surface it struck.
      effects.Mark(DecalKind::BulletHole, at, facing, 0.14f * s, 12.0f);
      break;
    case EffectKind::Dust:
      effects.Emit(ParticleKind::Dust, at, facing, 6, s, color);
      effects.Emit(ParticleKind::Debris, at, facing, 3, 0.25f * s, color);
      effects.Mark(DecalKind::BulletHole, at, facing, 0.14f * s, 12.0f);
      break;
    case EffectKind::RobotHit:
      effects.Emit(ParticleKind::Spark, at, facing, 8, s);
      effects.Emit(ParticleKind::Oil, at, facing, 6, s);
      effects.Emit(ParticleKind::Flash, at, facing, 1, 0.4f * s);
      break;
    case EffectKind::Explosion: {
      // Chunks and the scorch find the ground under what blew up.
      const Transform& root = transform().root();
      // An effect on a child object takes its root's height as the ground. One that is its own
      // root assumes ground 0.2 below itself.
      const float ground = &root != &transform() ? root.position().y : at.y - 0.2f;
      effects.Emit(ParticleKind::Flash, at, kUp, 1, 4.0f * s);
      effects.Emit(ParticleKind::Fire, at, kUp, 26, s);
      effects.Emit(ParticleKind::Spark, at, kUp, 18, 1.4f * s, white, ground);
      effects.Emit(ParticleKind::Debris, at, kUp, 16, s, white, ground);
      effects.Emit(ParticleKind::Smoke, at, kUp, 10, s, {0.5f, 0.48f, 0.46f, 1.0f});
      effects.Emit(ParticleKind::Ring, glm::vec3(at.x, ground + 0.1f, at.z), kUp, 1, s);
      effects.Mark(DecalKind::Scorch, glm::vec3(at.x, ground, at.z), kUp, 3.2f * s, 20.0f);
      effects.Lighten(at, {1.0f, 0.6f, 0.28f, 1.0f}, 7.0f, 14.0f * s, 0.5f);
      if (const Camera* camera = Camera::Main(sceneObject().world())) {
        const float distance = glm::distance(camera->transform().position(), at);
        // At 11 metres the falloff is 0.5 and the shake 0.45; from 22 metres on it is zero.
        effects.Shake(0.9f * std::clamp(1.0f - distance / kShakeReach, 0.0f, 1.0f));
      }
      break;
    }
    // Nothing to burst: Trail makes the smoke bit by bit over the effect's life.
    case EffectKind::Smoke:
      break;
    case EffectKind::FootstepDust:
      effects.Emit(ParticleKind::Dust, at, kUp, 3, 0.6f * s, color);
      break;
  }
}

void Effect::Trail(float seconds) {
  if (kind != EffectKind::Smoke) return;
  EffectSystem& effects = sceneObject().world().Get<EffectSystem>();
  if (!effects.simulating()) return;
  owed_ += seconds * kSmokeRate;
  // Whole puffs are made and the fraction stays owed, so the rate does not depend on the frame
  // rate. From nothing owed, frames of 0.1 s bring 0.7, then 1.4: one puff is made and 0.4 carried
  // over.
  const int puffs = static_cast<int>(owed_);
  if (puffs <= 0) return;
  owed_ -= static_cast<float>(puffs);
  effects.Emit(ParticleKind::Smoke, transform().position(), kUp, puffs, scale(), color);
}

void Effect::OnUpdate() {
  // Once the end has been asked for, a further update must neither emit nor call Destroy again.
  if (ending_) return;
  const float seconds = sceneObject().world().time().deltaTime();
  if (bursting_) {
    bursting_ = false;
    Burst();
    // Set before Trail runs, so the first puff comes in this same update, even one of zero length.
    owed_ = 1.0f;  // smoke shows at once
  }
  Trail(seconds);
  // Aged after the emitters, so an effect with no lifetime still makes its burst before it ends.
  age_ += seconds;
  if (progress() < 1.0f) return;
  ending_ = true;
  Destroy(sceneObject());
}

}  // namespace engine
