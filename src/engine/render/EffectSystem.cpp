/*
 * Keeps and steps a world's particles, decals, brief lights and view shake. Effects add to these
 * stores through calls that do nothing while simulation is off, and Advance then ages everything
 * and drops what has run out. Switching simulation off empties the stores, so nothing old
 * reappears when it comes back on. Every store has a limit: full particle pools refuse newcomers,
 * while decals and lights give up an old entry for a new one.
 */
#include "engine/render/EffectSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSettings.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

// Seconds a shake of full strength takes to die away.
constexpr float kShakeDecay = 1.4f;
// Degrees of pitch, yaw and roll at full strength.
constexpr glm::vec3 kShakeAngles{1.6f, 1.2f, 1.0f};

glm::vec3 UnitOr(glm::vec3 v, glm::vec3 fallback) {
  const float length = glm::length(v);
  // Compared with a small number instead of zero, so that a vector that is almost nothing does not
  // become an arbitrary direction.
  return IsFinite(v) && length > 1e-6f ? v / length : fallback;
}

}  // namespace

EffectSystem::EffectSystem(World& world) : world_(world) {}

void EffectSystem::SetSimulating(bool on) {
  simulating_ = on;
  if (on) return;
  for (auto& pool : particles_)
    pool.clear();
  decals_.clear();
  lights_.clear();
  // An index into decals_, so it has to go back to the start together with the emptied list.
  nextDecal_ = 0;
  trauma_ = 0.0f;
}

// Scales a count by the particle budget, but a positive request keeps at least one: with a share
// of 0.25, 10 becomes 3 and 1 stays 1. Without settings the full count is made.
int EffectSystem::Share(int count) const {
  if (count <= 0) return 0;
  const RenderSettings* settings = world_.GetSubsystem<RenderSettings>();
  const float share = settings != nullptr ? settings->budget().particles : 1.0f;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * share)));
}

glm::vec3 EffectSystem::Scatter(glm::vec3 direction, float degrees) {
  const glm::vec3 forward = UnitOr(direction, kUp);
  // For a nearly vertical direction the cross product with kUp is almost zero and cannot be
  // normalised, so a fixed side is used.
  const glm::vec3 side = std::abs(forward.y) < 0.99f ? glm::normalize(glm::cross(kUp, forward)) : kRight;
  const glm::vec3 up = glm::cross(forward, side);
  // Even over the cap of the sphere the spread marks out.
  const float cosine = random_.Range(std::cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f))), 1.0f);
  // Rounding could take the difference just below zero, where the root would be NaN.
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  const float around = glm::radians(random_.Range(0.0f, 360.0f));
  return forward * cosine + (side * std::cos(around) + up * std::sin(around)) * sine;
}

void EffectSystem::Emit(ParticleKind kind, glm::vec3 at, glm::vec3 direction, int count, float sizeScale,
                        Color tint, float floor) {
  // The negated comparison also turns away a NaN scale, which a plain test for zero or less would
  // let through.
  if (!simulating_ || !IsFinite(at) || !(sizeScale > 0.0f) || !std::isfinite(sizeScale)) return;
  const ParticleLook& look = ParticleLook::Of(kind);
  auto& pool = particles_[static_cast<size_t>(kind)];
  const int made = Share(count);
  // A full pool drops the rest of the burst and leaves the particles already in flight alone.
  for (int i = 0; i < made && pool.size() < kMaxParticlesPerKind; ++i) {
    Particle& p = pool.emplace_back();
    p.position = at;
    // Speed grows with the root of the size, so a burst four times as large flies twice as fast,
    // not four times.
    const float speed = random_.Range(look.speedMin, look.speedMax) * std::sqrt(sizeScale);
    p.velocity = Scatter(direction, look.spread) * speed + kUp * (look.lift * random_.Range(0.5f, 1.0f));
    p.life = random_.Range(look.lifeMin, look.lifeMax);
    p.size = sizeScale * random_.Range(0.8f, 1.2f);
    p.rotation = random_.Range(0.0f, 360.0f);
    p.spin = random_.Range(-look.spin, look.spin);
    p.floor = floor;
    p.tint = tint;
  }
}

void EffectSystem::EmitTracer(glm::vec3 from, glm::vec3 to) {
  if (!simulating_ || !IsFinite(from) || !IsFinite(to)) return;
  const float distance = glm::distance(from, to);
  // Besides skipping very short shots, this keeps the division by distance below away from zero.
  if (distance < 1.0f) return;
  auto& pool = particles_[static_cast<size_t>(ParticleKind::Tracer)];
  if (pool.size() >= kMaxParticlesPerKind) return;
  Particle& p = pool.emplace_back();
  p.position = from;
  p.velocity = (to - from) / distance * kTracerSpeed;
  // The time the path takes at the starting speed, so the tracer is not left to fly on far past
  // its target.
  p.life = distance / kTracerSpeed;
}

void EffectSystem::Mark(DecalKind kind, glm::vec3 at, glm::vec3 normal, float size, float seconds,
                        Color tint) {
  if (!simulating_ || !IsFinite(at) || !(size > 0.0f) || !(seconds > 0.0f)) return;
  Decal decal;
  decal.kind = kind;
  decal.position = at;
  decal.normal = UnitOr(normal, kUp);
  decal.size = size;
  decal.rotation = random_.Range(0.0f, 360.0f);
  decal.life = seconds;
  decal.tint = tint;
  // The oldest mark gives way to the newest.
  if (decals_.size() < kMaxDecals) {
    decals_.push_back(decal);
  } else {
    decals_[nextDecal_] = decal;
    // Once full, the list works as a ring: after the last slot the index wraps to 0.
    nextDecal_ = (nextDecal_ + 1) % kMaxDecals;
  }
}

void EffectSystem::Lighten(glm::vec3 at, Color color, float intensity, float range, float seconds) {
  if (!simulating_ || !IsFinite(at) || !(range > 0.0f) || !(seconds > 0.0f)) return;
  // Lights are appended as they come, so the front one is the oldest.
  if (lights_.size() >= kMaxLights) lights_.erase(lights_.begin());
  lights_.push_back({at, color, intensity, range, 0.0f, seconds});
}

void EffectSystem::Shake(float strength) {
  if (!simulating_ || !std::isfinite(strength)) return;
  // Shakes add up but stop at full strength: 0.6 followed at once by 0.7 gives 1.
  trauma_ = std::clamp(trauma_ + strength, 0.0f, 1.0f);
}

void EffectSystem::Advance(float seconds) {
  if (!simulating_ || !(seconds > 0.0f)) return;
  clock_ += seconds;
  for (size_t kind = 0; kind < kParticleKindCount; ++kind) {
    const ParticleLook& look = ParticleLook::Of(static_cast<ParticleKind>(kind));
    // A drag of 4 over 0.1 s keeps 0.6 of the speed. The lower bound stops a long step from
    // turning the velocity round.
    const float keep = std::max(0.0f, 1.0f - look.drag * seconds);
    auto& pool = particles_[kind];
    for (Particle& p : pool) {
      p.age += seconds;
      p.velocity.y -= look.gravity * seconds;
      p.velocity *= keep;
      p.position += p.velocity * seconds;
      p.rotation += p.spin * seconds;
      // Only a falling particle bounces; one already rising from below the floor must not be
      // turned back down.
      if (p.position.y < p.floor && p.velocity.y < 0.0f) {
        p.position.y = p.floor;
        // Bounce damps the sideways motion as well: at 0.5, a fall of 4 becomes a rise of 2 and
        // the slide halves.
        p.velocity = glm::vec3(p.velocity.x, -p.velocity.y, p.velocity.z) * look.bounce;
        p.spin *= look.bounce;
      }
    }
    std::erase_if(pool, [](const Particle& p) { return p.age >= p.life; });
  }
  for (Decal& decal : decals_)
    decal.age += seconds;
  if (std::any_of(decals_.begin(), decals_.end(), [](const Decal& d) { return d.age >= d.life; })) {
    std::erase_if(decals_, [](const Decal& d) { return d.age >= d.life; });
    // Erasing closes up the slots, so the old index no longer marks the ring's place. It is next
    // used when the list is full again.
    nextDecal_ = 0;
  }
  for (Light& light : lights_)
    light.age += seconds;
  std::erase_if(lights_, [](const Light& light) { return light.age >= light.life; });
  // Falls at an even rate: 0.7 s after a full shake, 0.5 is left.
  trauma_ = std::max(0.0f, trauma_ - seconds / kShakeDecay);
}

void EffectSystem::Animate(World&, float seconds) {
  Advance(seconds);
}

size_t EffectSystem::liveParticles() const {
  size_t count = 0;
  for (const auto& pool : particles_)
    count += pool.size();
  return count;
}

glm::vec3 EffectSystem::shakeAngles() const {
  if (trauma_ <= 0.0f) return glm::vec3(0.0f);
  // Sines of unrelated rates: a tremble without a beat.
  const float t = clock_;
  // The weights on each axis add up to 1, so the wobble stays within -1 to 1 and kShakeAngles is
  // the true limit.
  const glm::vec3 wobble(std::sin(t * 37.0f) * 0.6f + std::sin(t * 61.0f) * 0.4f,
                         std::sin(t * 43.0f + 1.3f) * 0.6f + std::sin(t * 71.0f) * 0.4f,
                         std::sin(t * 29.0f + 2.1f));
  // Squared so that weak shakes are gentle: a trauma of 0.5 gives a quarter of the full angles.
  return kShakeAngles * wobble * (trauma_ * trauma_);
}

}  // namespace engine
