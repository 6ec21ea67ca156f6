/*
 * Fires ray-cast shots from a magazine and shows each one with a flash, a tracer, an impact and a
 * sound. Reloads and the wait between shots are end times compared with the game clock, so the gun
 * needs no update of its own. The const queries count a finished reload without storing it; Reload
 * and Fire call Settle first to write it into LoadedBullets. A ray from SetupRayCast must be set
 * in the same frame as Fire, before it.
 */
#include "kits/shooter/Gun.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Effect.hpp"
#include "engine/render/EffectSystem.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {
namespace {

// `direction` turned by up to `degrees` away from itself, evenly over the cone's angle.
glm::vec3 Scatter(glm::vec3 direction, float degrees, engine::Random& random) {
  // Written this way round so that a NaN spread leaves the direction alone too.
  if (!(degrees > 0.0f)) return direction;
  const glm::vec3 forward = glm::normalize(direction);
  // Close to vertical, the cross product with up shrinks towards zero and could not be normalized,
  // so a fixed side is used there.
  const glm::vec3 side =
      std::abs(forward.y) < 0.99f ? glm::normalize(glm::cross(engine::kUp, forward)) : engine::kRight;
  const glm::vec3 up = glm::cross(forward, side);
  const float around = glm::radians(random.Range(0.0f, 360.0f));
  const float away = glm::radians(random.Range(0.0f, degrees));
  // Tilts by `away` towards a random point of the circle around the aim: a spread of 2 gives a
  // tilt between 0 and 2 degrees.
  return glm::normalize(forward * std::cos(away) +
                        (side * std::cos(around) + up * std::sin(around)) * std::sin(away));
}

// What a shot throws up where it strikes: sparks and oil from a robot, sparks from metal, else a
// puff of dust in the colour of what it struck.
engine::EffectKind ImpactOn(const engine::SceneObject* struck, engine::Color& dust) {
  // `dust` is written only when Dust is returned, so the caller may read it in that case alone.
  if (struck == nullptr) return engine::EffectKind::HitSpark;
  const engine::SceneObject& root = struck->transform().root().sceneObject();
  // Looks for health on the root, so a hit on any part of a character counts as hitting the
  // character.
  if (root.GetComponent<CharacterHealth>() != nullptr)
    return root.tag() == "Player" ? engine::EffectKind::HitSpark : engine::EffectKind::RobotHit;
  const auto* look = struck->GetComponentInChildren<engine::MeshRenderer>();
  if (look == nullptr || engine::IsMetallic(look->material)) return engine::EffectKind::HitSpark;
  dust = look->color;
  return engine::EffectKind::Dust;
}

}  // namespace

// Registers the settings and the magazine; the ray, the reload and the shot times are run-time
// state and stay out.
void Gun::Describe(engine::TypeBuilder<Gun, engine::Behaviour>& t) {
  t.Field("Damage", &Gun::Damage);
  t.Field("Rate", &Gun::Rate);
  t.Field("ClipSize", &Gun::ClipSize);
  t.Field("LoadedBullets", &Gun::LoadedBullets);
  t.Field("ReloadDuration", &Gun::ReloadDuration);
  t.Field("TwoHanded", &Gun::TwoHanded);
  t.Field("Distance", &Gun::Distance);
  t.Field("Scope", &Gun::Scope);
  t.Field("ZoomFieldOfView", &Gun::ZoomFieldOfView);
  t.Field("RecoilUp", &Gun::RecoilUp);
  t.Field("RecoilSide", &Gun::RecoilSide);
  t.Field("Spread", &Gun::Spread);
  t.Field("Muzzle", &Gun::Muzzle);
  t.Field("SupportGrip", &Gun::SupportGrip);
  t.Field("Equipped", &Gun::Equipped);
}

void Gun::OnCreate() {
  // A negative ClipSize counts as an empty magazine, since a negative count would again read as
  // full.
  if (LoadedBullets < 0) LoadedBullets = std::max(0, ClipSize);
}

double Gun::now() const {
  return sceneObject().world().time().time();
}

void Gun::SetupRayCast(glm::vec3 origin, glm::vec3 target) {
  rayOrigin_ = origin;
  rayTarget_ = target;
  // The frame number makes the ray lapse by itself, with nothing to clear afterwards.
  rayFrame_ = sceneObject().world().time().frameCount();
}

bool Gun::HasRayThisFrame() const {
  return rayFrame_ == sceneObject().world().time().frameCount();
}

glm::vec3 Gun::MuzzlePosition() const {
  const engine::Transform* muzzle = Muzzle.Get();
  return muzzle != nullptr ? muzzle->position() : transform().position();
}

void Gun::Settle() {
  if (LoadedBullets < 0) LoadedBullets = std::max(0, ClipSize);
  // The tolerance lets a clock that lands a hair short of the end count as there. IsReloading
  // tests the exact opposite, so the two cannot disagree.
  if (reloading_ && now() + engine::Time::kTolerance >= reloadEndsAt_) {
    reloading_ = false;
    LoadedBullets = std::max(0, ClipSize);
  }
}

bool Gun::IsReloading() const {
  return reloading_ && now() + engine::Time::kTolerance < reloadEndsAt_;
}

bool Gun::IsFull() const {
  // A ClipSize of 0 is full from the start, so Reload does nothing then.
  return RoundsReady() >= ClipSize;
}

int32_t Gun::RoundsReady() const {
  // Without this case a display would show the old count until the next shot or reload.
  if (reloading_ && !IsReloading()) return std::max(0, ClipSize);  // a reload whose time is up
  return LoadedBullets < 0 ? std::max(0, ClipSize) : LoadedBullets;
}

bool Gun::CanFire() const {
  return RoundsReady() > 0 && !IsReloading() && now() + engine::Time::kTolerance >= nextShotAt_;
}

void Gun::Reload() {
  Settle();
  // A part-used magazine may be reloaded: 5 of 12 stays at 5 until the time is up, then becomes
  // 12.
  if (reloading_ || IsFull()) return;
  reloading_ = true;
  reloadEndsAt_ = now() + std::max(0.0f, ReloadDuration);
}

bool Gun::Fire(glm::vec3 target, engine::SceneObject& shooter) {
  // CanFire already counts a finished reload, but the decrement below works on LoadedBullets
  // itself. Unsettled, an empty magazine would go from 0 to -1, which means full.
  Settle();
  if (!CanFire()) return false;
  engine::World& world = sceneObject().world();
  const glm::vec3 muzzle = MuzzlePosition();
  Shot shot;
  shot.origin = HasRayThisFrame() ? rayOrigin_ : muzzle;
  const glm::vec3 aim = (HasRayThisFrame() ? rayTarget_ : target) - shot.origin;
  // Refused before anything is spent: an aim without a usable direction costs neither a round nor
  // the wait for the next shot.
  if (!engine::IsFinite(aim) || glm::dot(aim, aim) < 1e-8f) return false;
  shot.direction = Scatter(aim, Spread, world.random());
  shot.distance = Distance;
  shot.hit.damage = Damage;
  // The root stands for the whole character, whichever of its objects was passed in.
  shot.hit.attacker = shooter.transform().root().sceneObject();
  shot.shooter = shooter.transform().root().sceneObject();
  lastShot_ = shot.Fire(world);
  --LoadedBullets;
  // Counted from now, not from the last due time, so a late shot is not made up for: fired at 10.0
  // with a Rate of 0.15, the next is due at 10.15.
  nextShotAt_ = now() + std::max(0.0f, Rate);
  // Needs lastShot_ set above. It starts from the muzzle even when the shot followed a ray from
  // elsewhere, so the tracer leaves the barrel and still ends at the point struck.
  ShowShot(muzzle, shot.direction, shot.distance);
  return true;
}

void Gun::ShowShot(glm::vec3 muzzle, glm::vec3 direction, float distance) {
  engine::World& world = sceneObject().world();
  engine::Effect::Spawn(world, engine::EffectKind::MuzzleFlash, muzzle, direction);
  world.Get<engine::EffectSystem>().EmitTracer(
      muzzle, lastShot_.struck ? lastShot_.point : muzzle + direction * distance);
  if (lastShot_.struck) {
    engine::Color dust;
    const engine::EffectKind kind = ImpactOn(lastShot_.object.Get(), dust);
    engine::SceneObject& impact = engine::Effect::Spawn(world, kind, lastShot_.point, lastShot_.normal);
    if (kind == engine::EffectKind::Dust) impact.GetComponent<engine::Effect>()->color = dust;
  }
  // A silenced or missing source only drops the sound; the shot has already counted.
  if (auto* audio = GetComponent<engine::AudioSource>(); audio != nullptr && audio->isActiveAndEnabled())
    audio->PlayOneShot(audio->clip);
}

}  // namespace shooter
