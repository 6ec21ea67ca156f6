#pragma once

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Random;
class SceneObject;
class Transform;
class World;
}  // namespace engine
namespace shooter {
class CharacterHealth;
class CharacterMotor;
class ThirdPersonCamera;
class ThirdPersonController;
}  // namespace shooter
namespace Harrowdale::Skirmish {
class KX_ThirdPersonInput_ForVPad;
}

class AutopilotControls;

// The autopilot in play: it sees what a player sees and works the touch rig as a player's thumbs
// would. It takes the gun that does the most harm, turns the camera onto the tower while no robot
// is close (robots keep coming while it stands) and onto the nearest robot it can see otherwise, at a
// limited speed, with a hand that sways a little and a moment to react to a new target,
// fires while the crosshair is on it, reloads an empty gun (and a half-empty one when nothing is in
// sight), runs from cover to cover (or from one open spot to another where there is none, and to a
// spot with a sight of its target when something stands in the way), and
// throws a grenade at robots that bunch up.
class AutopilotFighter {
 public:
  // How well it plays.
  struct Skill {
    // Degrees the hand sways about the target, at most, each way.
    float aimSway = 2.0f;
    // Seconds from seeing a new target to the first shot.
    float reactionSeconds = 0.35f;
    // The fastest the camera is turned, degrees a second, and how quickly the aim closes in.
    float turnSpeed = 260.0f;
    float aimRate = 7.0f;
    // Degrees off the target, beyond its own size, at which it still pulls the trigger.
    float fireCone = 1.5f;
    // Seconds it stays at a spot before it moves on, and the distance it likes to keep to robots.
    float holdSeconds = 5.0f;
    float preferredDistance = 14.0f;
    // A robot seen this close is shot before the tower.
    float closeRange = 20.0f;
    // Robots this close together, and this far off, get a grenade.
    float groupRadius = 3.5f;
    float grenadeMinDistance = 7.0f;
    float grenadeMaxDistance = 18.0f;
    float grenadeCooldown = 8.0f;
  };

  AutopilotFighter(engine::World& world, AutopilotControls& controls, engine::Random& random, Skill skill);
  AutopilotFighter(const AutopilotFighter&) = delete;
  AutopilotFighter& operator=(const AutopilotFighter&) = delete;

  // Looks at the fight as the last frame left it and sets the controls for the next one. Does
  // nothing (and holds nothing) while there is no living player character to drive.
  void Think();
  // Grenades thrown so far.
  int grenadesThrown() const { return grenadesThrown_; }

 private:
  struct Frame;

  bool FindPlayer();
  void ChooseTarget(const Frame& frame);
  void ChooseWeapon(const Frame& frame);
  glm::vec3 AimPointOf(const shooter::CharacterHealth& target) const;
  bool CanSee(const Frame& frame, const shooter::CharacterHealth& target) const;
  bool CanSeeFrom(const Frame& frame, glm::vec3 eye, const shooter::CharacterHealth& target) const;
  void Sway(float deltaTime);
  // Turns the camera, as far as a thumb does in a frame, towards a heading and a pitch (degrees,
  // the pitch down positive as the camera's); returns the degrees it is still off.
  float TurnTowards(const Frame& frame, float wantedYaw, float wantedPitchDown);
  void Shoot(const Frame& frame, float offBy);
  void Reload(const Frame& frame);
  void Move(const Frame& frame);
  void Plan(const Frame& frame);
  // Where danger comes from: the nearest robot, the tower, the nearest ship; none in a quiet level.
  std::optional<glm::vec3> Threat(const Frame& frame) const;
  bool PlanCover(const Frame& frame, glm::vec3 threat);
  void PlanOpenSpot(const Frame& frame, glm::vec3 threat);
  void Steer(const Frame& frame, glm::vec3 way, float push);
  bool StartGrenade(const Frame& frame);
  void ThrowGrenade(const Frame& frame);

  engine::World& world_;
  AutopilotControls& controls_;
  engine::Random& random_;
  Skill skill_;

  engine::Ref<shooter::CharacterMotor> motor_;
  engine::Ref<shooter::ThirdPersonController> controller_;
  engine::Ref<Harrowdale::Skirmish::KX_ThirdPersonInput_ForVPad> input_;
  engine::Ref<shooter::CharacterHealth> target_;
  double targetSince_ = 0.0;
  double lastSawTargetAt_ = 0.0;
  double lostSightAt_ = -1.0;

  glm::vec2 sway_{0.0f};
  glm::vec2 swayGoal_{0.0f};
  double nextSwayAt_ = 0.0;

  bool hasPost_ = false;
  glm::vec3 post_{0.0f};
  engine::Ref<engine::SceneObject> postCover_;
  engine::Ref<engine::SceneObject> lastCover_;
  double arrivedAt_ = -1.0;
  double plannedAt_ = 0.0;
  double leaveAt_ = 0.0;
  float healthAtPlan_ = 0.0f;
  float bestDistanceToPost_ = 0.0f;
  double progressAt_ = 0.0;

  bool throwing_ = false;
  glm::vec3 grenadeAt_{0.0f};
  double throwStartedAt_ = 0.0;
  double nextGrenadeAt_ = 0.0;
  int grenadesThrown_ = 0;
  bool reloadPressed_ = false;
  double nextWeaponChangeAt_ = 0.0;
};
