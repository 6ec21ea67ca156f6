/*
 * Makes each surface material's detail and normal textures from noise, plate, stripe and wear
 * patterns. A recipe first computes its whole height fields, then hands Bake a function that turns
 * a texel index into a colour multiplier, a shine and a height. Bake packs the first two into the
 * detail bytes and gathers the heights, and derives the normals last, since a normal needs its
 * neighbours' heights.
 */
#include "engine/render/SurfaceMaterial.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureGenerator.hpp"

namespace engine {
namespace {

using TG = TextureGenerator;

// What a recipe gives for a texel: the colour's multiplier per channel, the shine, the height.
struct Texel {
  float r = 1.0f, g = 1.0f, b = 1.0f;
  float shine = 0.0f;
  float height = 0.5f;
};

uint8_t DetailByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float Mix(float a, float b, float t) {
  return a + (b - a) * t;
}

Texel Grey(float multiplier, float shine, float height) {
  return {multiplier, multiplier, multiplier, shine, height};
}

// Calls `texel` once for each index, row by row, so a recipe finds x as i % size and y as i /
// size.
MaterialTextures Bake(int size, float depth, const auto& texel) {
  MaterialTextures out;
  out.size = size;
  out.detail.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  HeightField height;
  height.size = size;
  height.values.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (size_t i = 0; i < height.values.size(); ++i) {
    const Texel t = texel(i);
    // Halved so that a byte can brighten as well as darken: a multiplier of 1 is stored as 128,
    // 1.55 as 198, and 2 or more as 255.
    out.detail[i * 4] = DetailByte(t.r * 0.5f);
    out.detail[i * 4 + 1] = DetailByte(t.g * 0.5f);
    out.detail[i * 4 + 2] = DetailByte(t.b * 0.5f);
    out.detail[i * 4 + 3] = DetailByte(t.shine);
    // Heights may leave 0 to 1, as Metal's reach -0.2 where wear is 1 and brushing 0. The normal
    // map uses only differences between texels, so a shared offset changes nothing.
    height.values[i] = t.height;
  }
  out.normals = TG::NormalMap(height, depth);
  return out;
}

}  // namespace

bool IsMetallic(SurfaceMaterial material) {
  return material == SurfaceMaterial::Metal || material == SurfaceMaterial::Panels ||
         material == SurfaceMaterial::Armour || material == SurfaceMaterial::Hazard;
}

MaterialTextures MakeMaterialTextures(SurfaceMaterial material, int size) {
  // Raised before any pattern is made, so that the fields and Bake share one size and Bake's index
  // is in range for each field.
  size = std::max(size, 4);
  // Gives each material its own seed, 7936 for Concrete (1) and 15855 for Metal (2), so equal
  // noise calls differ between recipes. Renumbering the enumerators would change the textures.
  const auto seed = static_cast<uint32_t>(material) * 7919u + 17u;
  switch (material) {
    case SurfaceMaterial::None:
      break;
    case SurfaceMaterial::Concrete: {
      const HeightField grain = TG::Noise(size, seed, 8, 6);
      const HeightField slabs = TG::Panels(size, seed, 2, 2, 0.012f, false);
      const HeightField wear = TG::Wear(size, seed, 0.35f);
      return Bake(size, 6.0f, [&](size_t i) {
        const float m = 0.78f + 0.42f * grain.values[i] - 0.18f * wear.values[i];
        // Plates without rivets are at most 0.95 high, so the division keeps the slab factor at or
        // below 1. The lowest plate, 0.75, gives about 0.905, and the grooves go lower, which
        // darkens the joints.
        return Grey(m * (0.55f + 0.45f * slabs.values[i] / 0.95f), 0.05f,
                    0.6f * slabs.values[i] + 0.3f * grain.values[i] - 0.2f * wear.values[i]);
      });
    }
    case SurfaceMaterial::Metal: {
      // Stretched 16 times, the coarsest cells number 4 across x but 64 along y, which draws the
      // noise out into streaks along x.
      const HeightField brushed = TG::Noise(size, seed, 4, 5, 16);
      const HeightField wear = TG::Wear(size, seed, 0.3f);
      return Bake(size, 2.0f, [&](size_t i) {
        const float m = 0.85f + 0.25f * brushed.values[i] + 0.2f * wear.values[i];
        return Grey(m, 0.7f - 0.3f * wear.values[i], 0.3f * brushed.values[i] - 0.2f * wear.values[i]);
      });
    }
    case SurfaceMaterial::Panels: {
      const HeightField panels = TG::Panels(size, seed, 3, 3, 0.02f, true);
      const HeightField grain = TG::Noise(size, seed, 8, 4);
      const HeightField wear = TG::Wear(size, seed, 0.5f);
      return Bake(size, 8.0f, [&](size_t i) {
        const float m = (0.7f + 0.3f * panels.values[i]) * (0.9f + 0.2f * grain.values[i]);
        // Chipped paint shows bright bare metal.
        return Grey(Mix(m, 1.55f, wear.values[i]), 0.35f + 0.4f * wear.values[i],
                    panels.values[i] - 0.15f * wear.values[i]);
      });
    }
    case SurfaceMaterial::Wood: {
      const HeightField grain = TG::Noise(size, seed, 3, 5, 12);
      // One column of four rows gives planks that run along x, the way the stretched grain does.
      const HeightField planks = TG::Panels(size, seed, 1, 4, 0.03f, false);
      return Bake(size, 5.0f, [&](size_t i) {
        const float g = grain.values[i];
        const float m = (0.65f + 0.6f * g) * (0.6f + 0.4f * planks.values[i]);
        return Texel{m * 1.05f, m, m * 0.92f, 0.08f, planks.values[i] * 0.8f + 0.2f * g};
      });
    }
    case SurfaceMaterial::Sand: {
      const HeightField fine = TG::Noise(size, seed, 32, 3);
      // The altered seed keeps the dunes from drawing the same random lattice values as the fine
      // noise.
      const HeightField dunes = TG::Noise(size, seed ^ 77u, 3, 3);
      return Bake(size, 3.0f, [&](size_t i) {
        const int x = static_cast<int>(i % static_cast<size_t>(size));
        // Twelve whole ripples span the width, so the right edge meets the left in phase. The
        // dunes shift that phase by up to three ripples, which bends the lines, and they tile too.
        const float ripple =
            0.5f + 0.5f * std::sin((static_cast<float>(x) / static_cast<float>(size) * 12.0f +
                                    dunes.values[i] * 3.0f) *
                                   6.2831853f);
        const float m = 0.88f + 0.22f * fine.values[i] + 0.05f * ripple;
        return Texel{m * 1.02f, m, m * 0.95f, 0.02f, 0.15f * ripple + 0.3f * fine.values[i]};
      });
    }
    case SurfaceMaterial::Grass: {
      const HeightField blades = TG::Noise(size, seed, 48, 2);
      const HeightField patches = TG::Noise(size, seed ^ 91u, 4, 4);
      return Bake(size, 4.0f, [&](size_t i) {
        const float b = blades.values[i];
        const float p = patches.values[i];
        const float m = 0.6f + 0.6f * b;
        // Patches turn from lush to dry.
        return Texel{m * Mix(0.85f, 1.25f, p), m * Mix(1.05f, 1.0f, p), m * Mix(0.8f, 0.7f, p), 0.03f, b};
      });
    }
    case SurfaceMaterial::Rock: {
      const HeightField base = TG::Noise(size, seed, 4, 7);
      const HeightField cracks = TG::Noise(size, seed ^ 13u, 6, 3);
      return Bake(size, 6.0f, [&](size_t i) {
        // Folding the noise at 0.5 puts a ridge along that contour, and only its top becomes a
        // crack: 0.52 gives ridge 0.96 and crack 0.6, while noise outside 0.45 to 0.55 gives 0.
        const float ridge = 1.0f - std::abs(cracks.values[i] * 2.0f - 1.0f);
        const float crack = std::clamp((ridge - 0.9f) * 10.0f, 0.0f, 1.0f);
        const float m = (0.7f + 0.55f * base.values[i]) * (1.0f - 0.25f * crack);
        return Texel{m * 1.02f, m, m * 0.96f, 0.06f, base.values[i] - 0.15f * crack};
      });
    }
    case SurfaceMaterial::Asphalt: {
      const HeightField fine = TG::Noise(size, seed, 64, 2);
      const HeightField patches = TG::Noise(size, seed ^ 5u, 5, 4);
      return Bake(size, 3.0f, [&](size_t i) {
        // A hard threshold, not a blend, keeps the bright specks separate.
        const float speck = fine.values[i] > 0.72f ? 0.35f : 0.0f;
        const float m = 0.8f + 0.25f * patches.values[i] + speck;
        return Grey(m, 0.04f, fine.values[i]);
      });
    }
    case SurfaceMaterial::Fabric: {
      const HeightField fuzz = TG::Noise(size, seed, 32, 2);
      return Bake(size, 2.5f, [&](size_t i) {
        const int x = static_cast<int>(i % static_cast<size_t>(size));
        const int y = static_cast<int>(i / static_cast<size_t>(size));
        // The factor is pi / 4 per texel, so a thread repeats every 8 texels at any size, and the
        // weave tiles when size is a multiple of 8. The two sines add up to -2 to 2, which is
        // scaled to 0 to 1.
        const float weave = 0.5f + 0.25f * (std::sin(static_cast<float>(x) * 0.785398f) +
                                            std::sin(static_cast<float>(y) * 0.785398f));
        return Grey(0.8f + 0.25f * weave + 0.1f * fuzz.values[i], 0.02f, weave);
      });
    }
    case SurfaceMaterial::Armour: {
      const HeightField plates = TG::Panels(size, seed, 2, 2, 0.015f, false);
      const HeightField grain = TG::Noise(size, seed, 6, 4);
      const HeightField wear = TG::Wear(size, seed, 0.35f);
      return Bake(size, 6.0f, [&](size_t i) {
        const float m = (0.85f + 0.15f * plates.values[i]) * (0.95f + 0.1f * grain.values[i]);
        return Grey(Mix(m, 1.35f, wear.values[i]), 0.6f, plates.values[i] - 0.1f * wear.values[i]);
      });
    }
    case SurfaceMaterial::Hazard: {
      const HeightField stripes = TG::Stripes(size, 4);
      const HeightField wear = TG::Wear(size, seed, 0.45f);
      const HeightField grain = TG::Noise(size, seed, 8, 4);
      return Bake(size, 3.0f, [&](size_t i) {
        // Bands of the shape's colour and of near black, worn to grey metal here and there.
        const float band = Mix(0.12f, 1.0f, stripes.values[i]) * (0.9f + 0.2f * grain.values[i]);
        // Wear counts for 0.8 at most so that the bands still show: with grain at 0.5, full wear
        // takes the dark band from 0.12 to 0.744 and the bright one from 1 to 0.92.
        return Grey(Mix(band, 0.9f, wear.values[i] * 0.8f), 0.3f, 0.5f - 0.3f * wear.values[i]);
      });
    }
    case SurfaceMaterial::Skin: {
      const HeightField pores = TG::Noise(size, seed, 24, 3);
      return Bake(size, 1.5f, [&](size_t i) {
        const float m = 0.95f + 0.1f * pores.values[i];
        return Texel{m * 1.02f, m, m * 0.98f, 0.15f, pores.values[i]};
      });
    }
  }
  // None ends here with a neutral surface: every detail texel is 128, 128, 128, 0 and every normal
  // 128, 128, 255, 255, so the shape's colour stays as it is.
  return Bake(size, 0.0f, [](size_t) { return Grey(1.0f, 0.0f, 0.5f); });
}

}  // namespace engine
