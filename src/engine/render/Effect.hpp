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
  Dust,
  RobotHit,
  FootstepDust,
};

template <>
struct EnumNames<EffectKind> {
  static constexpr std::array<EnumName, 7> values{{{0, "MuzzleFlash"},
                                                   {1, "HitSpark"},
                                                   {2, "Explosion"},
                                                   {3, "Smoke"},
                                                   {4, "Dust"},
                                                   {5, "RobotHit"},
                                                   {6, "FootstepDust"}}};
};

// A short-lived sight at its object, thrown out along the object's forward: a muzzle flash with
// its light, sparks and a mark where a shot strikes metal, a puff of dust in the colour of what it
// struck, sparks and oil from a robot, an explosion (fire, a flash and its light, debris, a shock
// ring, smoke, a scorch mark and a shake of the view when it is close), smoke that keeps rising
// while it lives, the dust of a footstep. The particles it makes live in the EffectSystem and
// finish there when the object is gone. The object is destroyed after `lifetime`, in game time, so
// it stands still while the game is paused. Headless, nothing but that clock runs.
class Effect : public Behaviour {
 public:
  EffectKind kind = EffectKind::HitSpark;
  // Seconds; at 0 or below the effect ends on its first frame.
  float lifetime = 0.3f;
  // The sizes of the kind's look; an effect made larger than its kind's look makes larger
  // particles.
  float startSize = 0.2f;
  float endSize = 0.6f;
  // Tints the dust and smoke.
  Color color{1.0f, 0.85f, 0.4f, 1.0f};

  // A new object at `position` carrying an effect of `kind` with that kind's look, facing
  // `direction`.
  static SceneObject& Spawn(World& world, EffectKind kind, glm::vec3 position, glm::vec3 direction = kUp);
  // The look of each kind: lifetime, sizes and colour.
  static void ApplyLook(Effect& effect, EffectKind kind);

  float age() const { return age_; }
  // 0 at the start, 1 at the end of its life.
  float progress() const;

  static void Describe(TypeBuilder<Effect, Behaviour>& t);

 private:
  void OnEnable() override;
  void OnUpdate() override;
  // The burst it makes when it starts.
  void Burst();
  // The smoke it keeps making while it lives.
  void Trail(float seconds);
  // Its size against its kind's look.
  float scale() const;

  float age_ = 0.0f;
  float owed_ = 0.0f;  // smoke puffs not yet made
  bool bursting_ = false;
  bool ending_ = false;
};

}  // namespace engine
