#pragma once

#include <cstdint>

#include "engine/content/EventList.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/Shot.hpp"

namespace shooter {

// A firearm in a character's hand: ray-cast shots with a damage, a fire rate, a magazine that a
// reload refills, a scope's field of view and the recoil of each shot. The character's motor pulls
// the trigger; the gun keeps its own magazine and clock (in game time), so it works while put away
// as well. An AudioSource on its object sounds each shot.
class Gun : public engine::Behaviour {
 public:
  // Marks LoadedBullets as not given: the magazine starts full.
  static constexpr int32_t kFull = -1;

  float Damage = 10.0f;
  // Seconds from one shot to the next.
  float Rate = 0.15f;
  int32_t ClipSize = 12;
  int32_t LoadedBullets = kFull;
  float ReloadDuration = 1.4f;
  // How far a shot reaches.
  float Distance = 150.0f;
  // Looking through the scope while zooming with this gun, at this vertical field of view.
  bool Scope = false;
  float ZoomFieldOfView = 30.0f;
  // Degrees each shot throws the aim up, and at most to either side.
  float RecoilUp = 1.0f;
  float RecoilSide = 0.3f;
  // Held in both hands (a rifle, a shotgun) rather than one (a pistol): how a character carries it.
  bool TwoHanded = false;
  // Shots leave within a cone of this many degrees around the aim.
  float Spread = 0.0f;
  // Where shots leave the gun and the flash shows; the gun's own object when not set.
  engine::Ref<engine::Transform> Muzzle;
  // Where the other hand holds a gun carried in both hands (its fore-end), turned as that hand is.
  engine::Ref<engine::Transform> SupportGrip;
  // Calls made each time a motor takes this gun in hand (the weapon image of a display, say).
  engine::EventList Equipped;

  // The shot of this frame goes from `origin` towards `target` instead of from the muzzle towards
  // the motor's aim (aiming through the camera). Holds for the frame it is set in.
  void SetupRayCast(glm::vec3 origin, glm::vec3 target);
  bool HasRayThisFrame() const;
  glm::vec3 MuzzlePosition() const;

  bool IsReloading() const;
  // What the magazine holds, counting a reload whose time is up as done (LoadedBullets catches up at
  // the next shot or reload): what an ammunition display shows.
  int32_t RoundsReady() const;
  // Loaded, not reloading and ready for the next shot.
  bool CanFire() const;
  bool IsFull() const;
  // Starts refilling the magazine, unless it is full or already being refilled.
  void Reload();
  // One shot from `shooter` (left out of its path) towards `target`, or along this frame's ray:
  // returns whether it fired.
  bool Fire(glm::vec3 target, engine::SceneObject& shooter);
  // The last shot fired, for effects and tests.
  const ShotResult& lastShot() const { return lastShot_; }

  static void Describe(engine::TypeBuilder<Gun, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  double now() const;
  // Finishes a reload whose time is up.
  void Settle();
  // The flash at the muzzle, the bullet's tracer and what it throws up where it strikes.
  void ShowShot(glm::vec3 muzzle, glm::vec3 direction, float distance);

  glm::vec3 rayOrigin_{0.0f};
  glm::vec3 rayTarget_{0.0f};
  int64_t rayFrame_ = -1;
  double nextShotAt_ = 0.0;
  double reloadEndsAt_ = 0.0;
  bool reloading_ = false;
  ShotResult lastShot_;
};

}  // namespace shooter
