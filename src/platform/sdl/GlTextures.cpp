#include "platform/sdl/GlTextures.hpp"

#include <vector>

#include "engine/render/EffectSprites.hpp"

namespace platform {
namespace {

// Bytes of a four-byte texture of `size` squared with its smaller levels, `layers` deep.
size_t MipmappedBytes(int size, int layers) {
  return static_cast<size_t>(size) * static_cast<size_t>(size) * 4 * static_cast<size_t>(layers) * 4 / 3;
}

GLuint MakeArray(int size, int layers) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return texture;
}

void FillLayer(GLuint texture, int size, int layer, const std::vector<uint8_t>& rgba) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void Finish(GLuint texture, bool clamped) {
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  if (clamped) {
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
}

}  // namespace

GlTextures::~GlTextures() {
  for (GLuint texture : {detail_, normals_, sprites_, decals_, clouds_}) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
}

void GlTextures::Build() {
  detail_ = MakeArray(kMaterialSize, engine::kSurfaceMaterialCount);
  normals_ = MakeArray(kMaterialSize, engine::kSurfaceMaterialCount);
  bytes_ += 2 * MipmappedBytes(kMaterialSize, engine::kSurfaceMaterialCount);
  made_.fill(false);
  Prepare(engine::SurfaceMaterial::None);

  sprites_ = MakeArray(kSpriteSize, engine::kParticleSpriteCount);
  for (int sprite = 0; sprite < engine::kParticleSpriteCount; ++sprite)
    FillLayer(sprites_, kSpriteSize, sprite,
              engine::EffectSprites::Particle(static_cast<engine::ParticleSprite>(sprite), kSpriteSize));
  Finish(sprites_, true);
  decals_ = MakeArray(kDecalSize, engine::kDecalKindCount);
  for (int kind = 0; kind < engine::kDecalKindCount; ++kind)
    FillLayer(decals_, kDecalSize, kind,
              engine::EffectSprites::Decal(static_cast<engine::DecalKind>(kind), kDecalSize));
  Finish(decals_, true);
  bytes_ += MipmappedBytes(kSpriteSize, engine::kParticleSpriteCount) +
            MipmappedBytes(kDecalSize, engine::kDecalKindCount);

  const std::vector<uint8_t> clouds = engine::EffectSprites::Clouds(kCloudSize);
  glGenTextures(1, &clouds_);
  glBindTexture(GL_TEXTURE_2D, clouds_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCloudSize, kCloudSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               clouds.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  bytes_ += MipmappedBytes(kCloudSize, 1);
}

void GlTextures::Prepare(engine::SurfaceMaterial material) {
  const auto layer = static_cast<size_t>(material);
  if (layer >= made_.size() || made_[layer]) return;
  made_[layer] = true;
  const engine::MaterialTextures textures = engine::MakeMaterialTextures(material, kMaterialSize);
  FillLayer(detail_, kMaterialSize, static_cast<int>(layer), textures.detail);
  FillLayer(normals_, kMaterialSize, static_cast<int>(layer), textures.normals);
  Finish(detail_, false);
  Finish(normals_, false);
}

}  // namespace platform
