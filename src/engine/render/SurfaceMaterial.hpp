#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// What a surface is made of. Each material is a pair of textures made in code (its detail, which
// multiplies the shape's colour, and its normals) and a shine, so that ground, walls, covers and
// robots read as materials and not flat colours.
enum class SurfaceMaterial {
  None,
  Concrete,
  Metal,
  Panels,
  Wood,
  Sand,
  Grass,
  Rock,
  Asphalt,
  Fabric,
  Armour,
  Hazard,
  Skin,
};

inline constexpr int kSurfaceMaterialCount = 13;

template <>
struct EnumNames<SurfaceMaterial> {
  static constexpr std::array<EnumName, kSurfaceMaterialCount> values{{{0, "None"},
                                                                       {1, "Concrete"},
                                                                       {2, "Metal"},
                                                                       {3, "Panels"},
                                                                       {4, "Wood"},
                                                                       {5, "Sand"},
                                                                       {6, "Grass"},
                                                                       {7, "Rock"},
                                                                       {8, "Asphalt"},
                                                                       {9, "Fabric"},
                                                                       {10, "Armour"},
                                                                       {11, "Hazard"},
                                                                       {12, "Skin"}}};
};

// A material's two textures, each `size` by `size` pixels of four bytes, rows from the top.
// detail: red, green and blue multiply the surface's colour (128 leaves it, 255 doubles it); alpha
// is how much the surface shines. normals: see TextureGenerator::NormalMap.
struct MaterialTextures {
  int size = 0;
  std::vector<uint8_t> detail;
  std::vector<uint8_t> normals;
};

// The recipe of each material's textures; the same material and size give the same pixels.
MaterialTextures MakeMaterialTextures(SurfaceMaterial material, int size);
// Bullets strike sparks from it (rather than dust).
bool IsMetallic(SurfaceMaterial material);

}  // namespace engine
