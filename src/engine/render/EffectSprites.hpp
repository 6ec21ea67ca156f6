#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/EffectSystem.hpp"
#include "engine/render/ParticleLook.hpp"

namespace engine {

// The pictures particles, marks and clouds are drawn with, made in code: `size` by `size` pixels of
// four bytes, rows from the top. The same size gives the same pixels.
class EffectSprites {
 public:
  // White, its shape in alpha (a chunk is shaded in its colour too).
  static std::vector<uint8_t> Particle(ParticleSprite sprite, int size);
  // A mark's colour and opacity.
  static std::vector<uint8_t> Decal(DecalKind kind, int size);
  // Tiling noise for the sky: red holds soft clouds, green single bright specks for stars.
  static std::vector<uint8_t> Clouds(int size);
};

}  // namespace engine
