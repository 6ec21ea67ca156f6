#include "game/ThisGame/autopilot/AutopilotFighter.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/World.hpp"
#include "game/Harrowdale/Skirmish/KX_ThirdPersonInput_ForVPad.hpp"
#include "game/ThisGame/autopilot/AutopilotControls.hpp"
#include "game/ThisGame/level/EnemySpaceShip.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterInventory.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Characters.hpp"
#include "kits/shooter/Cover.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/ThirdPersonCamera.hpp"
#include "kits/shooter/ThirdPersonController.hpp"
#include "kits/shooter/Util.hpp"

namespace {

using shooter::Util;

// The stick pushed this far runs without sprinting: a sprinting character does not shoot.
constexpr float kRunPush = 0.7f;
constexpr float kSprintPush = 1.0f;
// Close enough to the spot it runs to.
constexpr float kArrived = 0.6f;
// A new target must be this much nearer than the one in sight to take its place.
constexpr float kSwitchShare = 0.7f;
// Seconds a target is kept at least while it is alive and not lost from sight.
constexpr float kKeepTarget = 1.0f;
// Seconds a target may be out of sight before another is chosen.
constexpr float kOutOfSightSeconds = 1.0f;
// Seconds without getting nearer to its spot before it gives the spot up.
constexpr float kStuckSeconds = 1.5f;
// A share of its health lost since the last plan sends it to another spot.
constexpr float kHurtShare = 0.2f;
// Where a robot's and the tower's bodies are, above their feet.
constexpr float kRobotChest = 1.2f;
constexpr float kTowerHeight = 3.0f;
// Half the width of a robot seen from the front: the size of the target around its centre.
constexpr float kTargetRadius = 0.35f;
// How long a grenade is held at most while the aim settles, and how close the aim must be.
constexpr float kGrenadeAimSeconds = 1.2f;
constexpr float kGrenadeAimDegrees = 2.0f;
constexpr float kCoverSearch = 25.0f;
// Seconds between two presses of the weapon button: the new weapon is in hand by then.
constexpr float kWeaponChangeSeconds = 0.3f;
constexpr int kOpenSpotTries = 12;
// Seconds without a sight of the target before it looks for a spot that has one.
constexpr float kBlindSeconds = 1.5f;
// What a spot without a sight of the target counts against it, in metres of a spot's other faults.
constexpr float kOutOfSightCost = 100.0f;

float PitchDown(glm::vec3 direction) {
  const float length = glm::length(direction);
  if (!(length > 1e-6f)) return 0.0f;
  return -glm::degrees(std::asin(glm::clamp(direction.y / length, -1.0f, 1.0f)));
}

bool IsRobot(const shooter::CharacterHealth& health) {
  return health.transform().root().sceneObject().CompareTag("Enemy");
}

}  // namespace

// What one look at the fight takes in.
struct AutopilotFighter::Frame {
  shooter::CharacterMotor* motor = nullptr;
  shooter::ThirdPersonController* controller = nullptr;
  Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad* input = nullptr;
  shooter::ThirdPersonCamera* camera = nullptr;
  shooter::CharacterHealth* health = nullptr;
  glm::vec3 position{0.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 look{0.0f, 0.0f, 1.0f};
  double now = 0.0;
  float deltaTime = 0.0f;
  std::vector<shooter::CharacterHealth*> robots;
  shooter::CharacterHealth* tower = nullptr;
};

AutopilotFighter::AutopilotFighter(engine::World& world, AutopilotControls& controls, engine::Random& random,
                                   Skill skill)
    : world_(world), controls_(controls), random_(random), skill_(skill) {}

bool AutopilotFighter::FindPlayer() {
  if (motor_ && controller_ && input_) return true;
  for (auto* motor : world_.FindAll<shooter::CharacterMotor>()) {
    if (!motor->transform().root().sceneObject().CompareTag("Player")) continue;
    motor_ = *motor;
    controller_ = motor->GetComponent<shooter::ThirdPersonController>();
    input_ = motor->GetComponent<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad>();
    hasPost_ = false;
    throwing_ = false;
    target_.Reset();
    return controller_ && input_;
  }
  return false;
}

void AutopilotFighter::Think() {
  controls_.LetGo();
  if (!FindPlayer()) return;
  Frame frame;
  frame.motor = motor_.Get();
  frame.controller = controller_.Get();
  frame.input = input_.Get();
  frame.camera = frame.input->Camera();
  frame.health = frame.motor->health();
  if (frame.camera == nullptr || !frame.motor->IsAlive() || !frame.input->isActiveAndEnabled()) return;
  frame.position = frame.motor->transform().position();
  frame.eye = frame.camera->transform().position();
  frame.look = frame.camera->transform().forward();
  frame.now = world_.time().time();
  frame.deltaTime = std::max(world_.time().deltaTime(), 1e-4f);
  for (shooter::CharacterHealth* living : world_.Get<shooter::Characters>().Living()) {
    if (IsRobot(*living)) {
      frame.robots.push_back(living);
    } else if (dynamic_cast<TowerHealth*>(living) != nullptr) {
      frame.tower = living;
    }
  }

  Sway(frame.deltaTime);
  ChooseWeapon(frame);
  if (!throwing_) ChooseTarget(frame);
  // The thumb on the stick first: how the camera turns depends on it.
  Move(frame);
  if (throwing_) {
    ThrowGrenade(frame);
  } else {
    float offBy = 180.0f;
    if (const shooter::CharacterHealth* target = target_.Get()) {
      const glm::vec3 aim = AimPointOf(*target) - frame.eye;
      offBy = TurnTowards(frame, Util::HorizontalAngle(aim) + sway_.x, PitchDown(aim) + sway_.y);
    } else if (const std::optional<glm::vec3> coming = Threat(frame)) {
      // Nothing to shoot: an eye on where the next robots come from.
      const glm::vec3 look = *coming - frame.eye;
      TurnTowards(frame, Util::HorizontalAngle(look), 0.0f);
    }
    if (!StartGrenade(frame)) Shoot(frame, offBy);
  }
  Reload(frame);
}

// --- Seeing and choosing

glm::vec3 AutopilotFighter::AimPointOf(const shooter::CharacterHealth& target) const {
  const engine::Transform& root = target.transform().root();
  float height = kRobotChest;
  if (dynamic_cast<const TowerHealth*>(&target) != nullptr) {
    height = kTowerHeight;
  } else if (const auto* motor = root.sceneObject().GetComponent<shooter::CharacterMotor>()) {
    height = motor->ChestHeight;
  }
  return root.position() + engine::kUp * height;
}

bool AutopilotFighter::CanSee(const Frame& frame, const shooter::CharacterHealth& target) const {
  return CanSeeFrom(frame, frame.eye, target);
}

bool AutopilotFighter::CanSeeFrom(const Frame& frame, glm::vec3 eye,
                                  const shooter::CharacterHealth& target) const {
  const glm::vec3 way = AimPointOf(target) - eye;
  const float distance = glm::length(way);
  if (!(distance > 1e-3f)) return true;
  const auto hit =
      world_.Get<engine::PhysicsWorld>().Raycast(eye, way / distance, distance, engine::QueryTriggers::Ignore,
                                                 &frame.motor->transform().root().sceneObject());
  return !hit || (hit->object && &hit->object->transform().root() == &target.transform().root());
}

void AutopilotFighter::ChooseTarget(const Frame& frame) {
  shooter::CharacterHealth* current = target_.Get();
  if (current != nullptr && (current->IsDead() || !world_.Get<shooter::Characters>().Contains(*current)))
    current = nullptr;
  const bool currentSeen = current != nullptr && CanSee(frame, *current);
  if (currentSeen) lastSawTargetAt_ = frame.now;
  if (current != nullptr && !currentSeen && lostSightAt_ < 0.0) lostSightAt_ = frame.now;
  if (currentSeen) lostSightAt_ = -1.0;
  const bool lost = current != nullptr && !currentSeen && frame.now - lostSightAt_ > kOutOfSightSeconds;

  shooter::CharacterHealth* nearestSeen = nullptr;
  shooter::CharacterHealth* nearest = nullptr;
  float seenDistance = std::numeric_limits<float>::infinity();
  float anyDistance = std::numeric_limits<float>::infinity();
  for (shooter::CharacterHealth* robot : frame.robots) {
    const float distance = glm::length(robot->transform().position() - frame.position);
    if (distance < anyDistance) {
      anyDistance = distance;
      nearest = robot;
    }
    if (distance < seenDistance && CanSee(frame, *robot)) {
      seenDistance = distance;
      nearestSeen = robot;
    }
  }

  shooter::CharacterHealth* choice = current;
  // Robots keep coming while the tower stands: it comes first unless a robot is upon the player.
  if (frame.tower != nullptr && seenDistance > skill_.closeRange && CanSee(frame, *frame.tower)) {
    choice = frame.tower;
  } else if (current == nullptr || lost || current == frame.tower) {
    choice = nearestSeen != nullptr ? nearestSeen : nearest;
  } else if (nearestSeen != nullptr && nearestSeen != current && frame.now - targetSince_ >= kKeepTarget) {
    // Another robot only once this one has had its moment: what the camera sees changes as it turns,
    // and two robots each in sight in turn must not take the aim from each other every frame.
    const float currentDistance = glm::length(current->transform().position() - frame.position);
    if (!currentSeen || seenDistance < currentDistance * kSwitchShare) choice = nearestSeen;
  }
  if (choice == nullptr) choice = frame.tower;
  if (choice != target_.Get()) {
    target_ = choice;
    targetSince_ = frame.now;
    lastSawTargetAt_ = frame.now;
    lostSightAt_ = -1.0;
  }
}

// --- Weapons

void AutopilotFighter::ChooseWeapon(const Frame& frame) {
  const shooter::CharacterInventory* inventory = frame.motor->GetComponent<shooter::CharacterInventory>();
  if (inventory == nullptr || frame.now < nextWeaponChangeAt_ || frame.motor->IsReloading()) return;
  // The gun that does the most harm a second; the weapon button steps through the inventory.
  const shooter::WeaponDescription* best = nullptr;
  float bestHarm = 0.0f;
  for (const shooter::WeaponDescription& weapon : inventory->Weapons) {
    const shooter::Gun* gun = weapon.gun();
    if (gun == nullptr) continue;
    const float harm = gun->Damage / std::max(gun->Rate, 0.01f);
    if (harm > bestHarm) {
      bestHarm = harm;
      best = &weapon;
    }
  }
  if (best == nullptr || (frame.motor->IsEquipped() && frame.motor->Weapon().IsTheSame(*best))) return;
  controls_.Tap("NextWeapon");
  nextWeaponChangeAt_ = frame.now + kWeaponChangeSeconds;
}

// --- Aiming and shooting

void AutopilotFighter::Sway(float deltaTime) {
  if (world_.time().time() >= nextSwayAt_) {
    swayGoal_ = {random_.Range(-skill_.aimSway, skill_.aimSway),
                 random_.Range(-skill_.aimSway, skill_.aimSway)};
    nextSwayAt_ = world_.time().time() + random_.Range(0.3f, 0.8f);
  }
  sway_ = Util::Lerp(glm::vec3(sway_, 0.0f), glm::vec3(swayGoal_, 0.0f), 3.0f, deltaTime);
}

float AutopilotFighter::TurnTowards(const Frame& frame, float wantedYaw, float wantedPitchDown) {
  const float yawOff = Util::DeltaAngle(Util::HorizontalAngle(frame.look), wantedYaw);
  const float pitchOff = wantedPitchDown - PitchDown(frame.look);
  const float share = Util::SmoothingFraction(skill_.aimRate, frame.deltaTime);
  const float most = skill_.turnSpeed * frame.deltaTime;
  const float yawStep = std::clamp(yawOff * share, -most, most);
  const float pitchStep = std::clamp(pitchOff * share, -most, most);

  // The input component turns the camera by the look axes times its speeds, and by the sideways
  // stick while moving: the look axes make up for that.
  const Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad& input = *frame.input;
  float sideways = 0.0f;
  if (input.AutoRotateCamera)
    sideways = controls_.AxisValue("Horizontal") * input.AutoRotateMultiplier *
               frame.controller->MovementInput.Magnitude;
  if (input.HorizontalRotateSpeed != 0.0f)
    controls_.SetAxis("Mouse X", yawStep / input.HorizontalRotateSpeed - sideways);
  if (input.VerticalRotateSpeed != 0.0f) controls_.SetAxis("Mouse Y", -pitchStep / input.VerticalRotateSpeed);
  return std::sqrt(yawOff * yawOff + pitchOff * pitchOff);
}

void AutopilotFighter::Shoot(const Frame& frame, float offBy) {
  const shooter::CharacterHealth* target = target_.Get();
  const shooter::Gun* gun = frame.motor->ActiveGun();
  if (target == nullptr || gun == nullptr || gun->IsReloading() || gun->RoundsReady() == 0) return;
  if (frame.now - targetSince_ < skill_.reactionSeconds || !CanSee(frame, *target)) return;
  const float distance = std::max(glm::length(AimPointOf(*target) - frame.eye), 1.0f);
  const float size = glm::degrees(std::atan(kTargetRadius / distance));
  // It fires once it believes it is on the target: its sway is what it does not know about.
  if (offBy <= size + skill_.fireCone && distance <= gun->Distance) controls_.SetAxis("Fire", 1.0f);
}

void AutopilotFighter::Reload(const Frame& frame) {
  // The reload button counts while held: one frame down, then up again.
  if (reloadPressed_) {
    reloadPressed_ = false;
    return;
  }
  const shooter::Gun* gun = frame.motor->ActiveGun();
  if (gun == nullptr || gun->IsReloading() || gun->IsFull()) return;
  const bool empty = gun->RoundsReady() == 0;
  const bool quiet = !target_ || !CanSee(frame, *target_);
  if (empty || (quiet && gun->RoundsReady() * 2 < gun->ClipSize)) {
    controls_.Hold("Reload", true);
    reloadPressed_ = true;
  }
}

// --- Grenades

bool AutopilotFighter::StartGrenade(const Frame& frame) {
  if (frame.now < nextGrenadeAt_ || frame.motor->GrenadeCount <= 0 || !frame.motor->Grenade.assigned())
    return false;
  for (const shooter::CharacterHealth* robot : frame.robots) {
    glm::vec3 middle{0.0f};
    int group = 0;
    for (const shooter::CharacterHealth* other : frame.robots) {
      if (glm::length(Util::Flat(other->transform().position() - robot->transform().position())) <=
          skill_.groupRadius) {
        middle += other->transform().position();
        ++group;
      }
    }
    if (group < 2) continue;
    middle /= static_cast<float>(group);
    const float distance = glm::length(Util::Flat(middle - frame.position));
    if (distance < skill_.grenadeMinDistance || distance > skill_.grenadeMaxDistance) continue;
    if (!CanSee(frame, *robot)) continue;
    throwing_ = true;
    grenadeAt_ = middle;
    throwStartedAt_ = frame.now;
    ThrowGrenade(frame);
    return true;
  }
  return false;
}

void AutopilotFighter::ThrowGrenade(const Frame& frame) {
  const shooter::CharacterMotor& motor = *frame.motor;
  // The grenade leaves the chest along the camera's heading, ThrowLift above the camera's pitch.
  const glm::vec3 ahead = Util::Flat(grenadeAt_ - frame.position);
  const float across = std::max(glm::length(ahead) - (motor.Radius + 0.3f), 0.5f);
  const float rise = grenadeAt_.y - (frame.position.y + motor.ChestHeight);
  const float speed = motor.ThrowSpeed;
  const float gravity = -engine::PhysicsWorld::kGravity.y;
  const float root =
      speed * speed * speed * speed - gravity * (gravity * across * across + 2.0f * rise * speed * speed);
  const float elevation =
      root >= 0.0f ? glm::degrees(std::atan((speed * speed - std::sqrt(root)) / (gravity * across))) : 45.0f;
  const float offBy = TurnTowards(frame, Util::HorizontalAngle(ahead), -(elevation - motor.ThrowLift));

  const bool inHand = motor.HasGrenadeInHand();
  const bool ready =
      inHand && (offBy <= kGrenadeAimDegrees || frame.now - throwStartedAt_ > kGrenadeAimSeconds);
  if (ready || frame.now - throwStartedAt_ > 2.0 * kGrenadeAimSeconds) {
    // Letting go of the button throws what is in hand.
    controls_.Hold("Grenade", false);
    throwing_ = false;
    nextGrenadeAt_ = frame.now + skill_.grenadeCooldown;
    if (inHand) ++grenadesThrown_;
    return;
  }
  controls_.Hold("Grenade", true);
}

// --- Moving

std::optional<glm::vec3> AutopilotFighter::Threat(const Frame& frame) const {
  const shooter::CharacterHealth* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const shooter::CharacterHealth* robot : frame.robots) {
    const float distance = glm::length(robot->transform().position() - frame.position);
    if (distance < best) {
      best = distance;
      nearest = robot;
    }
  }
  if (nearest == nullptr) nearest = frame.tower;
  if (nearest != nullptr) return nearest->transform().root().position();
  // Between waves: away from where the next robots come down, under a ship.
  const EnemySpaceShip* ship = nullptr;
  for (const EnemySpaceShip* each : world_.FindAll<EnemySpaceShip>()) {
    const float distance = glm::length(Util::Flat(each->transform().position() - frame.position));
    if (distance < best) {
      best = distance;
      ship = each;
    }
  }
  if (ship == nullptr) return std::nullopt;
  const glm::vec3 over = ship->transform().position();
  return glm::vec3(over.x, frame.position.y, over.z);
}

void AutopilotFighter::Move(const Frame& frame) {
  const float health = frame.health != nullptr ? frame.health->Health : 0.0f;
  const float maxHealth = frame.health != nullptr ? frame.health->MaxHealth : 1.0f;
  const bool hurt = healthAtPlan_ - health > kHurtShare * maxHealth;
  // With nothing to fight and nothing coming it stays where it is.
  const bool rested = arrivedAt_ >= 0.0 && frame.now >= leaveAt_ && Threat(frame).has_value();
  const bool stuck = hasPost_ && arrivedAt_ < 0.0 && frame.now - progressAt_ > kStuckSeconds;
  // Something stands between it and its target (the fallen tower before the boss, a wall): it goes
  // where it can see the target from.
  const bool blind =
      target_ && frame.now - lastSawTargetAt_ > kBlindSeconds && frame.now - plannedAt_ > kBlindSeconds;
  if (!hasPost_ || hurt || rested || stuck || blind) Plan(frame);

  const glm::vec3 way = Util::Flat(post_ - frame.position);
  const float distance = glm::length(way);
  if (distance < bestDistanceToPost_ - 0.2f) {
    bestDistanceToPost_ = distance;
    progressAt_ = frame.now;
  }
  if (distance <= kArrived) {
    if (arrivedAt_ < 0.0) {
      arrivedAt_ = frame.now;
      leaveAt_ = frame.now + skill_.holdSeconds * random_.Range(0.7f, 1.4f);
    }
    // At its spot: down behind the cover while the gun reloads.
    if (postCover_ && frame.motor->IsReloading()) controls_.Hold("Crouch", true);
    return;
  }
  const bool shooting = target_ && CanSee(frame, *target_);
  Steer(frame, way / distance, shooting ? kRunPush : kSprintPush);
}

void AutopilotFighter::Plan(const Frame& frame) {
  const glm::vec3 threat =
      Threat(frame).value_or(frame.position + frame.motor->transform().forward() * 10.0f);
  const bool blind = target_ && frame.now - lastSawTargetAt_ > kBlindSeconds;
  if (blind || !PlanCover(frame, threat)) PlanOpenSpot(frame, threat);
  hasPost_ = true;
  plannedAt_ = frame.now;
  arrivedAt_ = -1.0;
  healthAtPlan_ = frame.health != nullptr ? frame.health->Health : 0.0f;
  bestDistanceToPost_ = glm::length(Util::Flat(post_ - frame.position));
  progressAt_ = frame.now;
}

bool AutopilotFighter::PlanCover(const Frame& frame, glm::vec3 threat) {
  const shooter::Cover* best = nullptr;
  glm::vec3 bestSpot{0.0f};
  float bestScore = std::numeric_limits<float>::infinity();
  for (const shooter::Cover* cover : world_.FindAll<shooter::Cover>()) {
    if (!cover->isActiveAndEnabled() || &cover->sceneObject() == lastCover_.Get()) continue;
    // Behind the cover as the threat sees it.
    const glm::vec3 middle = cover->ClosestPoint(frame.position);
    glm::vec3 away = Util::Flat(middle - threat);
    const float length = glm::length(away);
    away = length > 1e-3f ? away / length : -cover->Forward();
    const glm::vec3 spot = cover->ClosestPoint(middle + away * 10.0f) + away * (frame.motor->Radius + 0.3f);
    const float travel = glm::length(Util::Flat(spot - frame.position));
    const float fromThreat = glm::length(Util::Flat(spot - threat));
    if (travel > kCoverSearch || fromThreat < skill_.preferredDistance * 0.5f) continue;
    const float score =
        travel + std::abs(fromThreat - skill_.preferredDistance) * 0.5f + random_.Range(0.0f, 4.0f);
    if (score < bestScore) {
      bestScore = score;
      best = cover;
      bestSpot = spot;
    }
  }
  if (best == nullptr) return false;
  post_ = {bestSpot.x, frame.position.y, bestSpot.z};
  postCover_ = best->sceneObject();
  lastCover_ = best->sceneObject();
  return true;
}

void AutopilotFighter::PlanOpenSpot(const Frame& frame, glm::vec3 threat) {
  postCover_.Reset();
  lastCover_.Reset();
  engine::PhysicsWorld& physics = world_.Get<engine::PhysicsWorld>();
  const glm::vec3 chest = frame.position + engine::kUp * frame.motor->ChestHeight;
  // The camera looks from above and behind the character: about this high above a spot.
  const glm::vec3 eyeAbove = engine::kUp * (frame.eye.y - frame.position.y);
  const shooter::CharacterHealth* target = target_.Get();
  glm::vec3 best = frame.position;
  float bestScore = std::numeric_limits<float>::infinity();
  for (int i = 0; i < kOpenSpotTries; ++i) {
    const glm::vec3 way = Util::HorizontalVector(random_.Range(-180.0f, 180.0f));
    float reach = random_.Range(4.0f, 10.0f);
    // Short of whatever is in the way.
    if (const auto hit = physics.Raycast(chest, way, reach + 1.0f, engine::QueryTriggers::Ignore,
                                         &frame.motor->transform().root().sceneObject()))
      reach = std::min(reach, hit->distance - 1.0f);
    if (reach < 1.5f) continue;
    const glm::vec3 spot = frame.position + way * reach;
    const float fromThreat = glm::length(Util::Flat(spot - threat));
    float score = std::abs(fromThreat - skill_.preferredDistance) + random_.Range(0.0f, 3.0f);
    if (target != nullptr && !CanSeeFrom(frame, spot + eyeAbove, *target)) score += kOutOfSightCost;
    if (score < bestScore) {
      bestScore = score;
      best = spot;
    }
  }
  post_ = best;
}

void AutopilotFighter::Steer(const Frame& frame, glm::vec3 way, float push) {
  // The input component moves the stick's directions in the frame of the character's aim (along a
  // cover while in one): the stick is that frame's view of the way to go.
  glm::vec3 forward = Util::Flat(frame.controller->BodyTargetInput - frame.position);
  if (glm::dot(forward, forward) < 1e-8f) forward = Util::Flat(frame.motor->transform().forward());
  float angle = Util::HorizontalAngle(forward);
  if (const shooter::Cover* cover = frame.motor->cover(); cover != nullptr && frame.motor->IsInCover()) {
    glm::vec3 along = cover->Forward();
    if (cover->IsLeft(angle, 45.0f)) {
      along = cover->Left();
    } else if (cover->IsRight(angle, 45.0f)) {
      along = cover->Right();
    } else if (cover->IsBack(angle, 45.0f)) {
      along = -cover->Forward();
    }
    angle = Util::HorizontalAngle(along);
  }
  const glm::vec3 ahead = Util::HorizontalVector(angle);
  const glm::vec3 right = glm::cross(engine::kUp, ahead);
  controls_.SetAxis("Horizontal", glm::dot(way, right) * push);
  controls_.SetAxis("Vertical", glm::dot(way, ahead) * push);
}
