#include "engine/render/Effect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Effect::Describe(TypeBuilder<Effect, Behaviour>& t) {
  t.Field("kind", &Effect::kind);
  t.Field("lifetime", &Effect::lifetime);
  t.Field("startSize", &Effect::startSize);
  t.Field("endSize", &Effect::endSize);
  t.Field("color", &Effect::color);
}

void Effect::ApplyLook(Effect& effect, EffectKind kind) {
  struct Look {
    float lifetime, startSize, endSize;
    Color color;
  };
  static constexpr std::array<Look, 4> kLooks{{
      {0.08f, 0.25f, 0.45f, {1.0f, 0.9f, 0.5f, 1.0f}},   // muzzle flash: a blink
      {0.25f, 0.10f, 0.45f, {1.0f, 0.75f, 0.3f, 1.0f}},  // hit spark
      {0.90f, 0.50f, 4.00f, {1.0f, 0.45f, 0.1f, 1.0f}},  // explosion
      {2.00f, 0.50f, 2.50f, {0.4f, 0.4f, 0.42f, 0.8f}},  // smoke
  }};
  const auto index = static_cast<size_t>(kind);
  const Look& look = kLooks[index < kLooks.size() ? index : 1];
  effect.kind = kind;
  effect.lifetime = look.lifetime;
  effect.startSize = look.startSize;
  effect.endSize = look.endSize;
  effect.color = look.color;
}

SceneObject& Effect::Spawn(World& world, EffectKind kind, glm::vec3 position) {
  SceneObject& object = world.CreateObject("Effect");
  object.transform().SetPosition(position);
  ApplyLook(object.AddComponent<Effect>(), kind);
  return object;
}

float Effect::progress() const {
  if (!(lifetime > 0.0f)) return 1.0f;
  return std::clamp(age_ / lifetime, 0.0f, 1.0f);
}

float Effect::currentSize() const {
  const float t = progress();
  // Fast at first, slowing down: what a burst looks like.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  const float size = startSize + (endSize - startSize) * eased;
  return std::isfinite(size) ? std::max(size, 0.0f) : 0.0f;
}

float Effect::opacity() const {
  return 1.0f - progress();
}

void Effect::OnUpdate() {
  if (ending_) return;
  age_ += sceneObject().world().time().deltaTime();
  if (progress() < 1.0f) return;
  ending_ = true;
  Destroy(sceneObject());
}

}  // namespace engine
