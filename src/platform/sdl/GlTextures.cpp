/*
 * Fills the scene's textures from pixels computed on the CPU and uploads each with a full chain of
 * smaller levels made by repeated halving. Build allocates all the layers of the two material
 * arrays but fills just one material; Prepare fills the others on demand and remembers them in
 * made_. Sprites, marks and clouds are filled at once. The work needs a current graphics context
 * and leaves textures bound on the active unit, so Prepare has to run before a draw binds its own.
 */
#include "platform/sdl/GlTextures.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/EffectSprites.hpp"

namespace platform {
namespace {

// Bytes of a four-byte texture of `size` squared with its smaller levels, `layers` deep.
size_t MipmappedBytes(int size, int layers) {
  // Each smaller level has a quarter of the texels, so the whole chain adds about a third. One
  // layer of 256 gives 262144 * 4 / 3 = 349525 bytes, one more than the exact sum.
  return static_cast<size_t>(size) * static_cast<size_t>(size) * 4 * static_cast<size_t>(layers) * 4 / 3;
}

// How many levels a texture of `size` squared has, down to one texel.
int LevelCount(int size) {
  int levels = 1;
  // 256 halves eight times before it reaches 1, which makes nine levels.
  for (; size > 1; size /= 2)
    ++levels;
  return levels;
}

// The next smaller level of a four-byte image of `size` squared: each texel the mean of four. Made
// here rather than by glGenerateMipmap, which a software driver runs as draws through shaders that it
// compiles first, and which would make every layer of an array again for each new one.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& rgba, int size) {
  // Expects an even size: an odd one would lose its last row and column. The sizes used here are
  // powers of two, so each halving is exact down to one texel.
  const int half = size / 2;
  std::vector<uint8_t> smaller(static_cast<size_t>(half) * static_cast<size_t>(half) * 4);
  const auto at = [size](int x, int y, int channel) {
    return (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 +
           static_cast<size_t>(channel);
  };
  for (int y = 0; y < half; ++y) {
    for (int x = 0; x < half; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        const int sum = rgba[at(2 * x, 2 * y, channel)] + rgba[at(2 * x + 1, 2 * y, channel)] +
                        rgba[at(2 * x, 2 * y + 1, channel)] + rgba[at(2 * x + 1, 2 * y + 1, channel)];
        // Adding 2 before the division rounds to the nearest value instead of down: 1, 1, 1 and 0
        // sum to 3 and give 1, not 0. Without it the levels would darken step by step.
        smaller[(static_cast<size_t>(y) * static_cast<size_t>(half) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(channel)] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return smaller;
}

// Reserves the levels of all layers without pixels; a layer is undefined until FillLayer writes
// it. The chain has to reach one texel, since the mipmapped filter treats a texture with a missing
// level as incomplete.
GLuint MakeArray(int size, int layers) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  for (int level = 0, levelSize = size; level < LevelCount(size); ++level, levelSize /= 2)
    glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, levelSize, levelSize, layers, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

// One layer with all its smaller levels.
void FillLayer(GLuint texture, int size, int layer, const std::vector<uint8_t>& rgba) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // A copy, because each round replaces the image by its half: for size 64, level 1 is 32 across
  // and level 6 is a single texel.
  std::vector<uint8_t> level = rgba;
  for (int index = 1, levelSize = size; levelSize > 1; ++index) {
    level = HalfSize(level, levelSize);
    levelSize /= 2;
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, index, 0, 0, layer, levelSize, levelSize, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, level.data());
  }
}

// Replaces MakeArray's repeat for pictures that stand alone: repeating would blend the opposite
// edge into a sprite's border.
void Clamp(GLuint texture) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlTextures::~GlTextures() {
  for (GLuint texture : {detail_, normals_, sprites_, decals_, clouds_}) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
}

void GlTextures::Forget() {
  detail_ = normals_ = sprites_ = decals_ = clouds_ = 0;
  // Has to return to zero here, because Build adds to the count instead of setting it.
  bytes_ = 0;
  made_.fill(false);
}

void GlTextures::Build() {
  detail_ = MakeArray(kMaterialSize, engine::kSurfaceMaterialCount);
  normals_ = MakeArray(kMaterialSize, engine::kSurfaceMaterialCount);
  // Both arrays count in full, as MakeArray has reserved every layer, filled or not.
  bytes_ += 2 * MipmappedBytes(kMaterialSize, engine::kSurfaceMaterialCount);
  made_.fill(false);
  Prepare(engine::SurfaceMaterial::None);

  sprites_ = MakeArray(kSpriteSize, engine::kParticleSpriteCount);
  for (int sprite = 0; sprite < engine::kParticleSpriteCount; ++sprite)
    FillLayer(sprites_, kSpriteSize, sprite,
              engine::EffectSprites::Particle(static_cast<engine::ParticleSprite>(sprite), kSpriteSize));
  Clamp(sprites_);
  decals_ = MakeArray(kDecalSize, engine::kDecalKindCount);
  for (int kind = 0; kind < engine::kDecalKindCount; ++kind)
    FillLayer(decals_, kDecalSize, kind,
              engine::EffectSprites::Decal(static_cast<engine::DecalKind>(kind), kDecalSize));
  Clamp(decals_);
  bytes_ += MipmappedBytes(kSpriteSize, engine::kParticleSpriteCount) +
            MipmappedBytes(kDecalSize, engine::kDecalKindCount);

  std::vector<uint8_t> clouds = engine::EffectSprites::Clouds(kCloudSize);
  glGenTextures(1, &clouds_);
  glBindTexture(GL_TEXTURE_2D, clouds_);
  for (int level = 0, levelSize = kCloudSize; level < LevelCount(kCloudSize); ++level, levelSize /= 2) {
    // levelSize is already the new size, so the image to halve is twice as wide: level 1 is 128
    // across and comes from the 256 one.
    if (level > 0) clouds = HalfSize(clouds, levelSize * 2);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, levelSize, levelSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clouds.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  bytes_ += MipmappedBytes(kCloudSize, 1);
}

void GlTextures::Prepare(engine::SurfaceMaterial material) {
  const auto layer = static_cast<size_t>(material);
  // A negative material becomes a huge index in the cast, so this one test refuses it too.
  if (layer >= made_.size() || made_[layer]) return;
  made_[layer] = true;
  const engine::MaterialTextures textures = engine::MakeMaterialTextures(material, kMaterialSize);
  // One flag stands for both arrays, so a material's detail and normals have to be filled
  // together.
  FillLayer(detail_, kMaterialSize, static_cast<int>(layer), textures.detail);
  FillLayer(normals_, kMaterialSize, static_cast<int>(layer), textures.normals);
}

}  // namespace platform
