#pragma once

#include <array>
#include <cstddef>

#include "engine/core/Color.hpp"

namespace engine {

// The kinds of particle the effects are made of. Each is drawn in one call, with its own look.
enum class ParticleKind {
  Flash,   // the bright blink of a muzzle or a blast
  Spark,   // hot streaks that fall
  Tracer,  // a bullet's glowing line
  Dust,    // a puff of what was hit, or of a footstep
  Oil,     // dark drops from a robot
  Fire,    // an explosion's fireball
  Smoke,   // grey puffs that rise and drift
  Debris,  // chunks thrown out that fall and bounce
  Ring,    // a blast's shock ring, flat on the ground
};

inline constexpr size_t kParticleKindCount = 9;

// The sprite a particle is drawn with (a layer of the renderer's sprite sheet).
enum class ParticleSprite {
  Glow,
  Streak,
  Puff,
  Ring,
  Chunk,
};

inline constexpr int kParticleSpriteCount = 5;

// How a particle's quad is turned.
enum class ParticleFacing {
  Camera,    // faces the camera
  Velocity,  // faces the camera, stretched along its motion
  Ground,    // lies flat, facing up
};

// How one kind of particle looks and moves over its life. Sizes are metres across; speeds metres
// a second; gravity pulls down (negative rises); drag is the share of speed lost a second.
struct ParticleLook {
  ParticleSprite sprite = ParticleSprite::Glow;
  ParticleFacing facing = ParticleFacing::Camera;
  bool additive = true;  // glows (added to what is behind) rather than covering it
  bool shaded = false;   // darker where the scene is darker (dust, smoke), rather than shining
  float lifeMin = 0.5f;
  float lifeMax = 1.0f;
  float speedMin = 0.0f;
  float speedMax = 1.0f;
  // Degrees away from the emitter's direction; 180 throws all around.
  float spread = 180.0f;
  float gravity = 0.0f;
  float drag = 0.0f;
  float sizeStart = 0.2f;
  float sizeEnd = 0.4f;
  Color colorStart{1.0f, 1.0f, 1.0f, 1.0f};
  Color colorEnd{1.0f, 1.0f, 1.0f, 0.0f};
  // Stretch along the motion, in seconds of travel (Velocity facing).
  float stretch = 0.0f;
  // Turning, in degrees a second at most, either way.
  float spin = 0.0f;
  // Bounces off the height it was made above, losing this share of its speed (0: no bounce).
  float bounce = 0.0f;
  // Emitted with an upward shove too, metres a second (so that puffs and chunks leave the ground).
  float lift = 0.0f;

  static const ParticleLook& Of(ParticleKind kind);
};

}  // namespace engine
