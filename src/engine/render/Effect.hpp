#pragma once

#include <array>

#include "engine/core/Color.hpp"
#include "engine/core/Math.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

class SceneObject;
class World;

enum class EffectKind {
  MuzzleFlash,
  HitSpark,
  Explosion,
  Smoke,
};

template <>
struct EnumNames<EffectKind> {
  static constexpr std::array<EnumName, 4> values{
      {{0, "MuzzleFlash"}, {1, "HitSpark"}, {2, "Explosion"}, {3, "Smoke"}}};
};

// A short-lived sight (a muzzle flash, a spark where a shot hits, an explosion, smoke): a glowing
// shape at its object that grows from startSize to endSize and fades out over its lifetime, after
// which the object is destroyed. Its clock is game time, so it stands still while the game is
// paused.
class Effect : public Behaviour {
 public:
  EffectKind kind = EffectKind::HitSpark;
  // Seconds; at 0 or below the effect ends on its first frame.
  float lifetime = 0.3f;
  float startSize = 0.2f;
  float endSize = 0.6f;
  Color color{1.0f, 0.85f, 0.4f, 1.0f};

  // A new object at `position` carrying an effect of `kind` with that kind's look.
  static SceneObject& Spawn(World& world, EffectKind kind, glm::vec3 position);
  // The look of each kind: lifetime, sizes and colour.
  static void ApplyLook(Effect& effect, EffectKind kind);

  float age() const { return age_; }
  // 0 at the start, 1 at the end of its life.
  float progress() const;
  float currentSize() const;
  // Full at the start, 0 at the end.
  float opacity() const;

  static void Describe(TypeBuilder<Effect, Behaviour>& t);

 private:
  void OnUpdate() override;

  float age_ = 0.0f;
  bool ending_ = false;
};

}  // namespace engine
