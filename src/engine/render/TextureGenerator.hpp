#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A square of values from 0 to 1 that tiles: its right edge runs on into its left, its bottom
// into its top.
struct HeightField {
  int size = 0;
  std::vector<float> values;

  float at(int x, int y) const;
  float& at(int x, int y);
};

// The patterns surfaces are made of, computed from a seed: the same seed gives the same values
// on every machine (integer hashing, no library random numbers).
class TextureGenerator {
 public:
  // Fractal value noise: `cells` across at the coarsest of `octaves`, each finer one twice as
  // fine and half as strong. `stretch` makes the cells that many times finer along y than x
  // (grain, brushing).
  static HeightField Noise(int size, uint32_t seed, int cells, int octaves, int stretch = 1);
  // Plates in a grid of `columns` by `rows`, each at a height of its own, parted by grooves
  // `groove` of a plate wide, with a rivet near each corner when `rivets`.
  static HeightField Panels(int size, uint32_t seed, int columns, int rows, float groove, bool rivets);
  // `count` slanted bands across the square, 1 on the bands and 0 between, softened at the edges.
  static HeightField Stripes(int size, int count);
  // Chips and scratches: 1 where the surface is worn through, 0 where it is whole; `amount` from 0
  // (none) to 1 (most of it).
  static HeightField Wear(int size, uint32_t seed, float amount);

  // The surface's normals for a height field whose full range rises `depth` texels: red, green,
  // blue hold x, y, z from -1..1 as 0..255 (z up from the surface); alpha is left at 255.
  static std::vector<uint8_t> NormalMap(const HeightField& height, float depth);
};

}  // namespace engine
