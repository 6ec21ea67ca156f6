/*
 * Steers a computer-driven character by writing the inputs of its ThirdPersonController instead of
 * moving it directly. An update compares its health with the last reading, picks a target, tests
 * the line of sight, sets one movement, then aims and perhaps fires; the controller runs last, so
 * it acts on inputs of the same frame. Hiding, reaction and bursts are kept as game-time stamps
 * that later frames compare with the clock. Without a health of its own the character does not
 * notice hits.
 */
#include "kits/shooter/EnemyBrain.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <cmath>
#include <limits>

#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/World.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Characters.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/Covers.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "kits/shooter/Util.hpp"

namespace shooter {
namespace {

constexpr float kRun = 1.0f;
constexpr float kWalk = 0.5f;
// It walks the last stretch to where it wants to stand, shooting as it goes.
constexpr float kCloseIn = 8.0f;
// Close enough to a place it goes to.
constexpr float kArrived = 0.4f;

}  // namespace

// Registers the tunable settings only; run-time state such as the burst times and the hiding place
// is left out.
void EnemyBrain::Describe(engine::TypeBuilder<EnemyBrain, engine::Behaviour>& t) {
  t.Field("TargetTag", &EnemyBrain::TargetTag);
  t.Field("SightDistance", &EnemyBrain::SightDistance);
  t.Field("AttackDistance", &EnemyBrain::AttackDistance);
  t.Field("PreferredDistance", &EnemyBrain::PreferredDistance);
  t.Field("MinimumDistance", &EnemyBrain::MinimumDistance);
  t.Field("EyeHeight", &EnemyBrain::EyeHeight);
  t.Field("AimHeight", &EnemyBrain::AimHeight);
  t.Field("AimError", &EnemyBrain::AimError);
  t.Field("ReactionTime", &EnemyBrain::ReactionTime);
  t.Field("BurstTime", &EnemyBrain::BurstTime);
  t.Field("BurstPause", &EnemyBrain::BurstPause);
  t.Field("TakesCoverWhenHurt", &EnemyBrain::TakesCoverWhenHurt);
  t.Field("CoverSearchDistance", &EnemyBrain::CoverSearchDistance);
  t.Field("CoverTime", &EnemyBrain::CoverTime);
}

CharacterHealth* EnemyBrain::target() const {
  return target_.Get();
}

void EnemyBrain::OnCreate() {
  controller_ = GetComponent<ThirdPersonController>();
  motor_ = GetComponent<CharacterMotor>();
  health_ = GetComponentInChildren<CharacterHealth>(engine::FindOptions{true});
  // Left to update by itself, the controller could run before Think has written its inputs.
  if (controller_) controller_->WaitForUpdateCall = true;
}

double EnemyBrain::now() const {
  return sceneObject().world().time().time();
}

void EnemyBrain::OnUpdate() {
  ThirdPersonController* controller = controller_.Get();
  // Think uses both without checking them, so neither it nor the controller runs when one is gone.
  if (controller == nullptr || !motor_) return;
  Think();
  controller->ManualUpdate();
}

void EnemyBrain::Think() {
  ThirdPersonController& controller = *controller_;
  // The controller is still updated after this return, so the last movement and trigger must be
  // cleared or they would carry on after death.
  if (!motor_->IsAlive()) {
    Stand();
    controller.FireInput = false;
    return;
  }
  // Runs before the new choice, so Hide works from the target of the previous frame.
  NoticeHurt();
  CharacterHealth* target = ChooseTarget();
  target_ = target;
  if (target == nullptr) {
    sees_ = false;
    Stand();
    controller.FireInput = false;
    return;
  }
  const glm::vec3 position = transform().position();
  const glm::vec3 there = target->transform().position();
  const float distance = glm::length(Util::Flat(there - position));
  const bool sees = distance <= SightDistance && CanSee(*target);
  // Stamped only when sight begins, so losing the target and finding it again starts the reaction
  // time afresh.
  if (sees && !sees_) seenSince_ = now();
  sees_ = sees;

  // Hiding comes before every other movement, but aiming and firing below go on during it. With
  // the default distances it otherwise runs beyond 20, walks from 20 down to 12, stands between 12
  // and 5 and backs off below 5. An unseen target is approached even inside 12.
  if (hiding_ && now() >= hideUntil_) hiding_ = false;
  if (hiding_) {
    GoTo(hidingPlace_, kRun);
  } else if (!sees || distance > PreferredDistance) {
    GoTo(there, distance > PreferredDistance + kCloseIn ? kRun : kWalk);
  } else if (distance < MinimumDistance) {
    // A point as far on the other side of itself: standing at 10 with the target at 7, it makes
    // for 13.
    GoTo(position + (position - there), kWalk);
  } else {
    Stand();
  }

  const glm::vec3 aimPoint = there + engine::kUp * AimHeight;
  // With a ReactionTime of 0.5, a target first seen at 10.0 can be fired at from 10.5.
  const bool inReach = sees && distance <= AttackDistance && now() - seenSince_ >= ReactionTime;
  Aim(aimPoint, inReach);
}

// Compares squared distances, which gives the same order without a square root. The strict
// comparison keeps the earliest joined on a tie. The tag is read from the root, so a health
// further down the hierarchy still counts, and its own health is skipped.
CharacterHealth* EnemyBrain::ChooseTarget() const {
  CharacterHealth* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  const glm::vec3 position = transform().position();
  for (CharacterHealth* health : sceneObject().world().Get<Characters>().Living()) {
    if (health == health_.Get() || !health->transform().root().sceneObject().CompareTag(TargetTag)) continue;
    const glm::vec3 offset = health->transform().position() - position;
    const float squared = glm::dot(offset, offset);
    if (squared < best) {
      best = squared;
      nearest = health;
    }
  }
  return nearest;
}

bool EnemyBrain::CanSee(const CharacterHealth& health) const {
  const glm::vec3 eye = transform().position() + engine::kUp * EyeHeight;
  const glm::vec3 look = health.transform().position() + engine::kUp * AimHeight - eye;
  const float length = glm::length(look);
  // Eye and aim point coincide, which leaves no direction to cast along.
  if (!(length > 1e-3f)) return true;
  const auto hit = sceneObject().world().Get<engine::PhysicsWorld>().Raycast(
      eye, look, length, engine::QueryTriggers::Ignore, &transform().root().sceneObject());
  // A clear ray counts as seeing, and so does striking any object under the target's root, such as
  // a limb or something it carries.
  return !hit || (hit->object && &hit->object->transform().root() == &health.transform().root());
}

// Runs on each frame with a target, fire or not, so the body keeps facing it and an empty gun is
// reloaded even out of reach. The body gets the exact point; only the aim carries the error.
void EnemyBrain::Aim(glm::vec3 point, bool fire) {
  ThirdPersonController& controller = *controller_;
  controller.BodyTargetInput = point;
  const Gun* gun = motor_->ActiveGun();
  if (gun != nullptr && gun->LoadedBullets == 0 && !gun->IsReloading()) controller.InputReload();
  const bool burst = fire && now() < burstUntil_;
  // Both times are set at the start: a burst begun at 10.0 with the defaults fires until 10.8, and
  // the next can begin at 12.0. The error is drawn once here, so the aim stays steadily off
  // instead of trembling each frame.
  if (fire && !burst && now() >= nextBurstAt_) {
    burstUntil_ = now() + BurstTime;
    nextBurstAt_ = burstUntil_ + BurstPause;
    engine::Random& random = sceneObject().world().random();
    aimError_ = {random.Range(-AimError, AimError), random.Range(-AimError, AimError)};
  }
  // Off by the error of this burst, turned about the shooter's eye.
  const glm::vec3 eye = transform().position() + engine::kUp * EyeHeight;
  const glm::vec3 look = point - eye;
  const float distance = glm::length(look);
  const float yaw = Util::HorizontalAngle(look) + aimError_.x;
  // Negated because a positive pitch turns downwards: a point 1 up at distance 2 gives -30. The
  // lower bound avoids dividing by zero, and the clamp keeps rounding from pushing asin out of its
  // range.
  const float pitch = -glm::degrees(std::asin(glm::clamp(look.y / std::max(distance, 1e-3f), -1.0f, 1.0f)));
  controller.AimTargetInput =
      eye + engine::Euler(pitch + aimError_.y, yaw, 0.0f) * engine::kForward * distance;
  // Reads burstUntil_ again rather than `burst`, which was taken before a new burst could start,
  // so the first frame of a burst fires too.
  controller.FireInput = fire && now() < burstUntil_ && (gun == nullptr || !gun->IsReloading());
}

void EnemyBrain::GoTo(glm::vec3 point, float magnitude) {
  glm::vec3 way = Util::Flat(point - transform().position());
  const float length = glm::length(way);
  // Stopping short keeps it from jittering about the place, and also keeps the division below away
  // from zero.
  if (length < kArrived) {
    Stand();
    return;
  }
  controller_->MovementInput = CharacterMovement{way / length, magnitude, 0.0f, false};
}

void EnemyBrain::Stand() {
  controller_->MovementInput = CharacterMovement{};
}

void EnemyBrain::NoticeHurt() {
  const CharacterHealth* health = health_.Get();
  // A NaN reading is skipped, so the last real one stays for the next comparison.
  if (health == nullptr || std::isnan(health->Health)) return;
  // The negative start value means no reading yet, so the first frame only records.
  const bool hurt = lastHealth_ >= 0.0f && health->Health < lastHealth_;
  lastHealth_ = health->Health;
  if (hurt && TakesCoverWhenHurt && !hiding_) {
    const CharacterHealth* threat = target_.Get();
    // With no target known, the danger is taken to be behind its back.
    Hide(threat != nullptr ? threat->transform().position() : transform().position() - transform().forward());
  }
}

// Without a cover in range nothing changes, and it fights on.
void EnemyBrain::Hide(glm::vec3 threat) {
  const Covers* covers = sceneObject().world().GetSubsystem<Covers>();
  if (covers == nullptr) return;
  const Cover* cover = covers->Nearest(transform().position(), CoverSearchDistance);
  if (cover == nullptr) return;
  // Behind the cover as the threat sees it.
  const glm::vec3 middle = cover->ClosestPoint(transform().position());
  glm::vec3 away = Util::Flat(middle - threat);
  const float length = glm::length(away);
  // With the threat right at the cover there is no direction away from it, so the cover's own
  // hiding side is used.
  away = length > 1e-3f ? away / length : -cover->Forward();
  // Goes well past the cover and takes its nearest point from there, which lies on the far side.
  // For a cover from 0 to 1 with the threat at -10, the probe at 10 comes back to 1, and a Radius
  // of 0.4 puts the place at 1.7.
  hidingPlace_ = cover->ClosestPoint(middle + away * 10.0f) + away * (motor_->Radius + 0.3f);
  hiding_ = true;
  hideUntil_ = now() + CoverTime;
}

}  // namespace shooter
