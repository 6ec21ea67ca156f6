/*
 * Computes height fields that tile and turns a height field into a normal map. Noise, Panels and
 * Wear take their randomness from Hash, which depends only on a position and a seed, while Stripes
 * uses none. Nothing is kept between calls, so the order of texels does not matter. Tiling rests
 * on Wrap, for lattice corners and neighbouring texels, and on fitting whole numbers of cells,
 * plates and bands into the square.
 */
#include "engine/render/TextureGenerator.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1; converting all
// 32 bits could round up to 1.
float HashUnit(uint32_t h) {
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The % operator keeps the sign of the value, so -1 with period 8 gives -1, and adding the period
// makes it 7. The period must be above 0.
int Wrap(int value, int period) {
  const int r = value % period;
  return r < 0 ? r + period : r;
}

float Smooth(float t) {
  return t * t * (3.0f - 2.0f * t);
}

// Value noise on a lattice of cellsX by cellsY over the square, wrapping at its edges.
float Lattice(float u, float v, int cellsX, int cellsY, uint32_t seed) {
  const float x = u * static_cast<float>(cellsX);
  const float y = v * static_cast<float>(cellsY);
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  // Smoothing makes the blend level at both ends of a cell, so lattice lines do not show as
  // creases.
  const float fx = Smooth(x - static_cast<float>(x0));
  const float fy = Smooth(y - static_cast<float>(y0));
  auto corner = [&](int cx, int cy) {
    // The corner after the last cell wraps to corner 0, so the right and bottom edges blend
    // towards the values the left and top start from.
    return HashUnit(
        Hash(static_cast<uint32_t>(Wrap(cx, cellsX)), static_cast<uint32_t>(Wrap(cy, cellsY)), seed));
  };
  const float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * fx;
  const float bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

HeightField Blank(int size) {
  HeightField field;
  // The size may be raised here, so callers loop to field.size and not to the size they were
  // given.
  field.size = std::max(size, 1);
  field.values.assign(static_cast<size_t>(field.size) * static_cast<size_t>(field.size), 0.0f);
  return field;
}

float Coordinate(int texel, int size) {
  // Samples texel centres: size 4 gives 0.125, 0.375, 0.625 and 0.875. Staying below 1 keeps the
  // plate numbers in Panels below their counts.
  return (static_cast<float>(texel) + 0.5f) / static_cast<float>(size);
}

}  // namespace

// Any coordinate wraps, so x = -1 reads the last column, but the field must not be empty because
// Wrap divides by its size.
float HeightField::at(int x, int y) const {
  return values[static_cast<size_t>(Wrap(y, size)) * static_cast<size_t>(size) +
                static_cast<size_t>(Wrap(x, size))];
}

float& HeightField::at(int x, int y) {
  return values[static_cast<size_t>(Wrap(y, size)) * static_cast<size_t>(size) +
                static_cast<size_t>(Wrap(x, size))];
}

HeightField TextureGenerator::Noise(int size, uint32_t seed, int cells, int octaves, int stretch) {
  HeightField field = Blank(size);
  cells = std::max(cells, 1);
  stretch = std::max(stretch, 1);
  octaves = std::clamp(octaves, 1, 10);
  // The sum of the octaves' weights, 1.75 for three of them; dividing by it brings each texel back
  // into 0 to 1.
  float total = 0.0f;
  for (int octave = 0; octave < octaves; ++octave)
    total += std::ldexp(1.0f, -octave);
  for (int y = 0; y < field.size; ++y) {
    for (int x = 0; x < field.size; ++x) {
      const float u = Coordinate(x, field.size);
      const float v = Coordinate(y, field.size);
      float sum = 0.0f;
      float amplitude = 1.0f;
      for (int octave = 0; octave < octaves; ++octave) {
        const int c = cells << octave;
        // A seed for each octave keeps the lattices from repeating the same random values at equal
        // corner numbers.
        sum += amplitude * Lattice(u, v, c, c * stretch, seed + static_cast<uint32_t>(octave) * 1013u);
        amplitude *= 0.5f;
      }
      field.at(x, y) = sum / total;
    }
  }
  return field;
}

HeightField TextureGenerator::Panels(int size, uint32_t seed, int columns, int rows, float groove,
                                     bool rivets) {
  HeightField field = Blank(size);
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  groove = std::clamp(groove, 0.0f, 0.4f);
  for (int y = 0; y < field.size; ++y) {
    for (int x = 0; x < field.size; ++x) {
      const float px = Coordinate(x, field.size) * static_cast<float>(columns);
      const float py = Coordinate(y, field.size) * static_cast<float>(rows);
      const float cx = px - std::floor(px);
      const float cy = py - std::floor(py);
      const auto column = static_cast<uint32_t>(px);
      const auto row = static_cast<uint32_t>(py);
      // Distance to the plate's nearest edge, as a share of the plate.
      const float edge = std::min({cx, 1.0f - cx, cy, 1.0f - cy});
      float h = 0.75f + 0.2f * HashUnit(Hash(column, row, seed));
      // Within `groove` of the edge the height sinks smoothly to 0.3 of the plate's: with groove
      // 0.02, an edge distance of 0.01 gives a factor of 0.65. The neighbouring plate sinks too,
      // so the two form one channel.
      if (edge < groove) h *= Smooth(edge / std::max(groove, 1e-4f)) * 0.7f + 0.3f;
      if (rivets) {
        const float inset = groove * 2.0f + 0.04f;
        for (const float rx : {inset, 1.0f - inset}) {
          for (const float ry : {inset, 1.0f - inset}) {
            const float d =
                std::hypot((cx - rx) * static_cast<float>(columns), (cy - ry) * static_cast<float>(rows));
            const float radius = 0.018f * static_cast<float>(columns);
            // A plate stays below 0.95, so a rivet, 0.95 at its rim and 1 at its centre, stands
            // out from any plate.
            if (d < radius) h = std::max(h, 0.95f + 0.05f * (1.0f - d / radius));
          }
        }
      }
      field.at(x, y) = std::clamp(h, 0.0f, 1.0f);
    }
  }
  return field;
}

HeightField TextureGenerator::Stripes(int size, int count) {
  HeightField field = Blank(size);
  count = std::max(count, 1);
  for (int y = 0; y < field.size; ++y) {
    for (int x = 0; x < field.size; ++x) {
      // Along x + y, so that a whole number of bands fits the square both ways.
      const float t = (Coordinate(x, field.size) + Coordinate(y, field.size)) * static_cast<float>(count);
      const float wave = std::sin(t * 6.2831853f);
      // The steep slope is cut off once the sine passes 0.125 either way, which leaves flat bands
      // with narrow soft edges.
      field.at(x, y) = std::clamp(wave * 4.0f + 0.5f, 0.0f, 1.0f);
    }
  }
  return field;
}

HeightField TextureGenerator::Wear(int size, uint32_t seed, float amount) {
  const HeightField spots = Noise(size, seed, 6, 5);
  // Two cells across x against 48 along y make long thin marks; the altered seed keeps them apart
  // from the spots.
  const HeightField scratches = Noise(size, seed ^ 0x5c7a7c4u, 2, 4, 24);
  HeightField field = Blank(size);
  amount = std::clamp(amount, 0.0f, 1.0f);
  // More wear lowers both thresholds, so more of the noise rises above them. At amount 0.5 they
  // are 0.775 and 0.9: a spot value of 0.8 gives 0.3, and a scratch value of 0.92 gives 0.4.
  const float spotLine = 1.0f - 0.45f * amount;
  const float scratchLine = 1.0f - 0.2f * amount;
  for (size_t i = 0; i < field.values.size(); ++i) {
    const float spot = std::clamp((spots.values[i] - spotLine) * 12.0f, 0.0f, 1.0f);
    const float scratch = std::clamp((scratches.values[i] - scratchLine) * 20.0f, 0.0f, 1.0f);
    field.values[i] = amount > 0.0f ? std::max(spot, scratch) : 0.0f;
  }
  return field;
}

std::vector<uint8_t> TextureGenerator::NormalMap(const HeightField& height, float depth) {
  std::vector<uint8_t> rgba(height.values.size() * 4);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f));
  };
  for (int y = 0; y < height.size; ++y) {
    for (int x = 0; x < height.size; ++x) {
      // The slope is taken over the two neighbours, which wrap at the edges so that the normals
      // tile as well. A rise of 0.2 along x at depth 6 gives dx 0.6 and, with dy 0, the bytes 62,
      // 128, 237.
      const float dx = (height.at(x + 1, y) - height.at(x - 1, y)) * 0.5f * depth;
      const float dy = (height.at(x, y + 1) - height.at(x, y - 1)) * 0.5f * depth;
      const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(height.size) + static_cast<size_t>(x)) * 4;
      rgba[at] = byte(-dx / length);
      rgba[at + 1] = byte(-dy / length);
      rgba[at + 2] = byte(1.0f / length);
      rgba[at + 3] = 255;
    }
  }
  return rgba;
}

}  // namespace engine
