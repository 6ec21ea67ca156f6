#pragma once

#include <array>
#include <limits>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/ParticleLook.hpp"
#include "engine/scene/Subsystem.hpp"

namespace engine {

class World;

// Marks that effects leave on surfaces.
enum class DecalKind {
  BulletHole,
  Scorch,
  Splat,
};

inline constexpr int kDecalKindCount = 3;

// What effects leave behind them for the renderer to draw: particles, marks on surfaces that fade,
// short lights and the shaking of the view. It belongs to drawing alone: nothing of the game reads
// it, its random numbers are its own, and until a renderer turns it on (headless runs never do)
// every call is ignored, so that a run plays the same with or without a window. Particles outlive
// the emitter that made them and finish their lives here. Reached as world.Get<engine::EffectSystem>();
// it moves in game time, in the animation step of the frame.
class EffectSystem : public Subsystem {
 public:
  struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float life = 1.0f;
    float size = 1.0f;  // times the look's sizes
    float rotation = 0.0f;
    float spin = 0.0f;
    float floor = -std::numeric_limits<float>::infinity();
    Color tint;
  };
  struct Decal {
    DecalKind kind = DecalKind::BulletHole;
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float size = 0.1f;
    float rotation = 0.0f;
    float age = 0.0f;
    float life = 10.0f;
    Color tint;
  };
  struct Light {
    glm::vec3 position{0.0f};
    Color color;
    float intensity = 1.0f;
    float range = 5.0f;
    float age = 0.0f;
    float life = 0.1f;
  };

  static constexpr size_t kMaxParticlesPerKind = 640;
  static constexpr size_t kMaxDecals = 96;
  static constexpr size_t kMaxLights = 16;
  // Metres a second a tracer flies.
  static constexpr float kTracerSpeed = 260.0f;

  explicit EffectSystem(World& world);

  bool simulating() const { return simulating_; }
  // The renderer turns it on; turning it off lets go of everything it holds.
  void SetSimulating(bool on);

  // `count` particles of a kind at `at`, thrown around `direction` by the look's spread; the
  // quality's share of them is made (at least one). `sizeScale` scales their sizes and speeds,
  // `tint` multiplies their colours; those that bounce do so at the height `floor`.
  void Emit(ParticleKind kind, glm::vec3 at, glm::vec3 direction, int count, float sizeScale = 1.0f,
            Color tint = {}, float floor = -std::numeric_limits<float>::infinity());
  // A bullet's line flying from `from` to `to`.
  void EmitTracer(glm::vec3 from, glm::vec3 to);
  // A mark on a surface facing `normal`, fading out over its last part of `seconds`.
  void Mark(DecalKind kind, glm::vec3 at, glm::vec3 normal, float size, float seconds, Color tint = {});
  // A short light.
  void Lighten(glm::vec3 at, Color color, float intensity, float range, float seconds);
  // Shakes the view: 1 is the most it shakes; shakes add up to that.
  void Shake(float strength);

  // Moves everything on by game seconds, ending what has lived its life.
  void Advance(float seconds);

  const std::vector<Particle>& particles(ParticleKind kind) const {
    return particles_[static_cast<size_t>(kind)];
  }
  const std::vector<Decal>& decals() const { return decals_; }
  const std::vector<Light>& lights() const { return lights_; }
  size_t liveParticles() const;
  // The turn of the view the shake gives now: degrees of pitch, yaw and roll.
  glm::vec3 shakeAngles() const;
  float trauma() const { return trauma_; }

 private:
  void Animate(World& world, float seconds) override;
  glm::vec3 Scatter(glm::vec3 direction, float degrees);
  int Share(int count) const;

  World& world_;
  Random random_{0xeffec75u};
  bool simulating_ = false;
  std::array<std::vector<Particle>, kParticleKindCount> particles_;
  std::vector<Decal> decals_;
  size_t nextDecal_ = 0;
  std::vector<Light> lights_;
  float trauma_ = 0.0f;
  float clock_ = 0.0f;
};

}  // namespace engine
