#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

namespace shooter {

class CharacterHealth;
class CharacterMotor;
class Cover;
class ThirdPersonController;

// What a robot (or a boss) thinks, each frame, through the same controller and motor a player
// drives: it picks the nearest living character tagged TargetTag, goes for it until it is within
// PreferredDistance and can see it, backs off when closer than MinimumDistance, and shoots in bursts
// while it sees it within AttackDistance, aiming off by up to AimError degrees (a new error for each
// burst). When a hit hurts it, it runs for the nearest cover within CoverSearchDistance, to the side
// away from its target, and stays there for CoverTime before it comes out again. It reloads an empty
// gun and holds its fire while reloading. The controller on its object waits for it.
class EnemyBrain : public engine::Behaviour {
 public:
  std::string TargetTag = "Player";
  float SightDistance = 45.0f;
  float AttackDistance = 30.0f;
  float PreferredDistance = 12.0f;
  float MinimumDistance = 5.0f;
  float EyeHeight = 1.6f;
  // Height on the target it aims at.
  float AimHeight = 1.2f;
  float AimError = 4.0f;
  float ReactionTime = 0.5f;
  float BurstTime = 0.8f;
  float BurstPause = 1.2f;
  bool TakesCoverWhenHurt = true;
  float CoverSearchDistance = 12.0f;
  float CoverTime = 3.0f;

  // The character it is after, or null.
  CharacterHealth* target() const;
  bool seesTarget() const { return sees_; }
  bool isHiding() const { return hiding_; }

  static void Describe(engine::TypeBuilder<EnemyBrain, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnUpdate() override;
  void Think();
  CharacterHealth* ChooseTarget() const;
  bool CanSee(const CharacterHealth& health) const;
  void Aim(glm::vec3 point, bool fire);
  void GoTo(glm::vec3 point, float magnitude);
  void Stand();
  void NoticeHurt();
  void Hide(glm::vec3 threat);
  double now() const;

  engine::Ref<ThirdPersonController> controller_;
  engine::Ref<CharacterMotor> motor_;
  engine::Ref<CharacterHealth> health_;
  engine::Ref<CharacterHealth> target_;
  float lastHealth_ = -1.0f;
  bool sees_ = false;
  double seenSince_ = -1.0;
  double burstUntil_ = 0.0;
  double nextBurstAt_ = 0.0;
  glm::vec2 aimError_{0.0f};
  bool hiding_ = false;
  double hideUntil_ = 0.0;
  glm::vec3 hidingPlace_{0.0f};
};

}  // namespace shooter
