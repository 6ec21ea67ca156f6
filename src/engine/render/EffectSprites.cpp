/*
 * Paints the RGBA pictures for particles, marks and clouds. Particles and marks are drawn pixel by
 * pixel in coordinates centred on the picture, with formulas that turn position, and for some
 * shapes noise, into opacity and shade. Clouds skip the coordinates and store two noise fields in
 * separate channels. Sizes below 4 are raised to 4, so the returned buffer can be larger than the
 * size asked for.
 */
#include "engine/render/EffectSprites.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureGenerator.hpp"

namespace engine {
namespace {

// Clamped before the cast because shapes may overshoot 1, and a value past 255 does not fit the
// byte. 0.5 becomes 128.
uint8_t SpriteByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Calls `pixel(x, y, i)` with x and y from -1 to 1 across the picture and i its index.
template <class Pixel>
void EachPixel(int size, Pixel&& pixel) {
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      // The half samples pixel centres, which keeps the picture symmetric: at size 4 the columns
      // give -0.75, -0.25, 0.25 and 0.75.
      const float x = (static_cast<float>(column) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float y = (static_cast<float>(row) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      pixel(x, y, static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column));
    }
  }
}

void Put(std::vector<uint8_t>& rgba, size_t i, float r, float g, float b, float a) {
  rgba[i * 4] = SpriteByte(r);
  rgba[i * 4 + 1] = SpriteByte(g);
  rgba[i * 4 + 2] = SpriteByte(b);
  rgba[i * 4 + 3] = SpriteByte(a);
}

}  // namespace

std::vector<uint8_t> EffectSprites::Particle(ParticleSprite sprite, int size) {
  size = std::max(size, 4);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const HeightField noise = TextureGenerator::Noise(size, 4242u + static_cast<uint32_t>(sprite), 4, 4);
  EachPixel(size, [&](float x, float y, size_t i) {
    // Near 0 in the middle, 1 at the sides and up to about 1.41 in the corners, so round shapes
    // must be gone by 1.
    const float r = std::sqrt(x * x + y * y);
    switch (sprite) {
      case ParticleSprite::Glow: {
        const float core = std::exp(-r * r * 9.0f);
        const float halo = std::exp(-r * r * 2.5f) * 0.45f;
        // The halo would still be about 0.04 at the rim, so it is cut off there to leave the
        // corners empty.
        Put(rgba, i, 1, 1, 1, std::min(1.0f, core + halo) * (r < 1.0f ? 1.0f : 0.0f));
        break;
      }
      case ParticleSprite::Streak: {
        // Thin across (x), bright along (y) with soft ends.
        const float across = std::exp(-x * x * 14.0f);
        // Full for the inner two thirds of the length, then falling to zero at the ends: y = 0.8
        // gives 0.6.
        const float along = std::clamp((1.0f - std::abs(y)) * 3.0f, 0.0f, 1.0f);
        Put(rgba, i, 1, 1, 1, across * along);
        break;
      }
      case ParticleSprite::Puff: {
        const float edge = std::clamp(1.0f - r, 0.0f, 1.0f);
        // Noise of 0.6 leaves the fade as it is (0.55 + 0.45); less thins the puff, more thickens
        // it.
        const float a = std::pow(edge, 1.4f) * (0.55f + 0.75f * noise.values[i]);
        Put(rgba, i, 1, 1, 1, std::min(a, 1.0f));
        break;
      }
      case ParticleSprite::Ring: {
        // A narrow band at 0.8 over a wide, faint one at 0.6, so the ring fades more softly on its
        // inner side.
        const float band = std::exp(-(r - 0.8f) * (r - 0.8f) * 90.0f);
        const float inner = std::exp(-(r - 0.6f) * (r - 0.6f) * 12.0f) * 0.25f;
        Put(rgba, i, 1, 1, 1, std::min(1.0f, band + inner) * (r < 1.0f ? 1.0f : 0.0f));
        break;
      }
      case ParticleSprite::Chunk: {
        // A jagged stone, lit from the upper left.
        const float angle = std::atan2(y, x);
        // The outline stays between 0.42 and 0.82, inside the picture. The angle's factors are
        // whole numbers so that the outline meets itself where atan2 jumps from pi to -pi.
        const float reach =
            0.62f + 0.12f * std::sin(angle * 3.0f + 0.7f) + 0.08f * std::sin(angle * 5.0f + 2.0f);
        const float inside = std::clamp((reach - r) * 18.0f, 0.0f, 1.0f);
        const float shade = 0.65f + 0.35f * std::clamp(-x * 0.6f - y * 0.8f, -1.0f, 1.0f);
        Put(rgba, i, shade, shade, shade, inside);
        break;
      }
    }
  });
  return rgba;
}

std::vector<uint8_t> EffectSprites::Decal(DecalKind kind, int size) {
  size = std::max(size, 4);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const HeightField noise = TextureGenerator::Noise(size, 977u + static_cast<uint32_t>(kind), 6, 5);
  EachPixel(size, [&](float x, float y, size_t i) {
    const float r = std::sqrt(x * x + y * y);
    const float n = noise.values[i];
    switch (kind) {
      case DecalKind::BulletHole: {
        const float hole = std::clamp((0.22f - r) * 30.0f, 0.0f, 1.0f);
        // Noise pulls the rim inward unevenly: 0.5 moves its limit from 0.75 to 0.6.
        const float ring = std::clamp((0.75f - r - n * 0.3f) * 4.0f, 0.0f, 1.0f) * 0.55f;
        const float dark = hole > 0.0f ? 0.03f : 0.18f + 0.2f * r;
        Put(rgba, i, dark, dark, dark, std::max(hole, ring));
        break;
      }
      case DecalKind::Scorch: {
        // Where n is 1 the soot reaches the edge; where n is 0 it ends at r = 0.625, which frays
        // the outline.
        const float a = std::clamp((1.0f - r) * 1.6f - (1.0f - n) * 0.6f, 0.0f, 1.0f);
        const float soot = 0.04f + 0.1f * r;
        Put(rgba, i, soot, soot * 0.95f, soot * 0.9f, a * 0.9f);
        break;
      }
      case DecalKind::Splat: {
        // Noise moves the edge both ways, from 0.35 where n is 0 to 0.95 where n is 1.
        const float a = std::clamp((0.65f - r + (n - 0.5f) * 0.6f) * 8.0f, 0.0f, 1.0f);
        Put(rgba, i, 0.05f, 0.045f, 0.04f, a * 0.85f);
        break;
      }
    }
  });
  return rgba;
}

std::vector<uint8_t> EffectSprites::Clouds(int size) {
  size = std::max(size, 4);
  const HeightField clouds = TextureGenerator::Noise(size, 31337u, 4, 6);
  const HeightField specks = TextureGenerator::Noise(size, 2718u, size / 2, 1);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (size_t i = 0; i < clouds.values.size(); ++i) {
    // Values up to 0.965 stay black, which keeps the stars few; 0.98 gives 0.42.
    const float star = std::clamp((specks.values[i] - 0.965f) * 28.0f, 0.0f, 1.0f);
    Put(rgba, i, clouds.values[i], star, 0.0f, 1.0f);
  }
  return rgba;
}

}  // namespace engine
