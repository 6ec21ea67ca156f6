/*
 * Checks the generated height fields, normal maps, material textures and effect sprites. Patterns
 * must repeat exactly for the same arguments, stay between 0 and 1 and, where tested, join up with
 * themselves at the edges. The pictures are byte arrays with four bytes to a pixel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/EffectSprites.hpp"
#include "engine/render/SurfaceMaterial.hpp"
#include "engine/render/TextureGenerator.hpp"

namespace {

using engine::HeightField;
using engine::TextureGenerator;

// The largest step between neighbours across the wrap, against the largest step inside.
void ExpectTiles(const HeightField& field, const char* what) {
  float inside = 0.0f;
  float across = 0.0f;
  for (int i = 0; i < field.size; ++i) {
    for (int j = 1; j < field.size; ++j)
      inside = std::max({inside, std::abs(field.at(j, i) - field.at(j - 1, i)),
                         std::abs(field.at(i, j) - field.at(i, j - 1))});
    // Compares the first and last cell of each row and column, which become neighbours when the
    // texture repeats.
    across = std::max({across, std::abs(field.at(0, i) - field.at(field.size - 1, i)),
                       std::abs(field.at(i, 0) - field.at(i, field.size - 1))});
  }
  // The small constant lets a flat field pass, where the largest inside step is zero.
  EXPECT_LE(across, inside * 1.5f + 1e-4f) << what << " has a seam where it repeats";
}

TEST(TextureGeneratorTest, EachPatternGivesTheSamePixelsForTheSameSeedAndTiles) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    HeightField (*make)(uint32_t seed);
  };
  const Case cases[] = {
      {"noise", [](uint32_t seed) { return TextureGenerator::Noise(64, seed, 4, 5); }},
      {"grain", [](uint32_t seed) { return TextureGenerator::Noise(64, seed, 2, 3, 8); }},
      {"panels", [](uint32_t seed) { return TextureGenerator::Panels(64, seed, 3, 2, 0.05f, true); }},
      {"wear", [](uint32_t seed) { return TextureGenerator::Wear(64, seed, 0.6f); }},
  };
  for (const Case& c : cases) {
    const HeightField first = c.make(7);
    EXPECT_EQ(first.values, c.make(7).values) << c.name;
    EXPECT_NE(first.values, c.make(8).values) << c.name << " ignores its seed";
    for (const float v : first.values)
      ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << c.name << " gives " << v;
    // Panels and wear skip the seam check. Stripes take no seed, so they are checked on their own
    // after the loop.
    if (std::string(c.name) != "wear" && std::string(c.name) != "panels") ExpectTiles(first, c.name);
  }
  ExpectTiles(TextureGenerator::Stripes(64, 3), "stripes");
  EXPECT_EQ(TextureGenerator::Wear(32, 1, 0.0f).values, std::vector<float>(32 * 32, 0.0f)) << "no wear, none";
}

TEST(TextureGeneratorTest, NormalsLeanAwayFromRisingGround) {
  HeightField slope;
  slope.size = 8;
  // Each row reads 0, 0.25, 0.5, 0.75 twice over, so the heights also repeat at the edge.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      slope.values.push_back(static_cast<float>(x % 4) / 4.0f);  // rising along x, a step down each 4
  const std::vector<uint8_t> normals = TextureGenerator::NormalMap(slope, 4.0f);
  // The first byte of the pixel at x 1, y 3. Its neighbours along x are 0 and 0.5, both on the
  // rise, so the step down does not disturb the slope measured here.
  const size_t inside = (3 * 8 + 1) * 4;
  // A byte stands for a range from -1 to 1, with 128 as about zero, so less than 128 means a
  // negative x.
  EXPECT_LT(normals[inside], 128) << "leans back, against x";
  EXPECT_NEAR(normals[inside + 1], 128, 1) << "level along y";
  EXPECT_GT(normals[inside + 2], 128) << "faces out";
  HeightField flat;
  flat.size = 4;
  flat.values.assign(16, 0.5f);
  // Without a slope the strength has nothing to scale, so each normal points straight out and its
  // third byte is full.
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(TextureGenerator::NormalMap(flat, 10.0f)[i * 4 + 2], 255);
}

TEST(TextureGeneratorTest, EveryMaterialAndSpriteIsTheSameEachTimeItIsMade) {
  for (int index = 0; index < engine::kSurfaceMaterialCount; ++index) {
    const auto material = static_cast<engine::SurfaceMaterial>(index);
    const engine::MaterialTextures first = engine::MakeMaterialTextures(material, 32);
    const engine::MaterialTextures again = engine::MakeMaterialTextures(material, 32);
    ASSERT_EQ(first.detail.size(), 32u * 32u * 4u) << index;
    ASSERT_EQ(first.normals.size(), 32u * 32u * 4u) << index;
    EXPECT_EQ(first.detail, again.detail) << index;
    EXPECT_EQ(first.normals, again.normals) << index;
  }
  const engine::MaterialTextures plain = engine::MakeMaterialTextures(engine::SurfaceMaterial::None, 8);
  // The middle value is the neutral one for detail, neither lightening nor darkening.
  EXPECT_EQ(plain.detail[0], 128) << "no material leaves the colour as it is";
  EXPECT_NE(engine::MakeMaterialTextures(engine::SurfaceMaterial::Rock, 32).detail,
            engine::MakeMaterialTextures(engine::SurfaceMaterial::Sand, 32).detail);
  for (int sprite = 0; sprite < engine::kParticleSpriteCount; ++sprite) {
    const auto kind = static_cast<engine::ParticleSprite>(sprite);
    EXPECT_EQ(engine::EffectSprites::Particle(kind, 16), engine::EffectSprites::Particle(kind, 16)) << sprite;
    // Byte 3 is the alpha of the first pixel. A clear corner keeps the square outline of the
    // sprite from showing.
    EXPECT_EQ(engine::EffectSprites::Particle(kind, 16)[3], 0) << sprite << ": its corner is clear";
  }
  EXPECT_EQ(engine::EffectSprites::Clouds(32), engine::EffectSprites::Clouds(32));
}

}  // namespace
