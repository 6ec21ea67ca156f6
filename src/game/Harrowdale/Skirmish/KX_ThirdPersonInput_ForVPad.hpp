#pragma once

#include <cstdint>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {
class Camera;
}
namespace shooter {
class CharacterInventory;
class CharacterMotor;
class ThirdPersonCamera;
class ThirdPersonController;
}  // namespace shooter

namespace Harrowdale::Skirmish {

// The player's touch input: every frame it reads the on-screen sticks and buttons (and the keys and
// the mouse bound to the same names), turns the third-person camera, keeps the controller's body
// and aim targets on what the camera looks at, writes the controller's inputs in a fixed order and
// then tells the controller to take its step. Enabled only while the level is in play.
class KX_ThirdPersonInput_ForVPad : public engine::Behaviour {
 public:
  bool AutoRotateCamera = true;
  float AutoRotateMultiplier = 0.05f;
  bool RunWithoutInput = true;
  float StartRunningAt = 0.75f;
  bool FastMovement = true;
  bool WalkWhenZooming = true;
  engine::Ref<shooter::ThirdPersonCamera> CameraOverride;
  float HorizontalRotateSpeed = 2.0f;
  float VerticalRotateSpeed = 1.0f;
  float ZoomRotateMultiplier = 1.0f;
  bool RotateWhenUnlocked = false;
  // While this object is active the component does nothing at all.
  engine::Ref<engine::SceneObject> Disabler;

  // The third-person camera driven: the override, else the one of the main camera; null when none.
  shooter::ThirdPersonCamera* Camera();

  static void Describe(engine::TypeBuilder<KX_ThirdPersonInput_ForVPad, engine::Behaviour>& t);

 protected:
  // The steps of a frame, replaceable one by one.
  virtual void UpdateMovement();
  virtual void UpdateJumping();
  virtual void UpdateCrouching();
  virtual void UpdateGrenade();
  virtual void UpdateAttack();
  virtual void UpdateWeapons();
  virtual void UpdateReload();
  virtual void UpdateTarget();
  virtual void UpdateCamera();

  void OnCreate() override;

 private:
  void OnUpdate() override;

  glm::vec3 getMovementDirection(glm::vec3 local);
  // The horizontal angle from the character to its body target.
  float aimAngle() const;
  // The number of the weapon in hand (1 for the first of the inventory), 0 when unarmed or when the
  // weapon is not in the inventory.
  int32_t currentWeapon() const;
  void inputWeapon(int32_t index);

  engine::Ref<shooter::CharacterMotor> _motor;
  engine::Ref<shooter::ThirdPersonController> _controller;
  engine::Ref<shooter::CharacterInventory> _inventory;
  engine::Ref<engine::Camera> _cachedCameraOwner;
  engine::Ref<shooter::ThirdPersonCamera> _cachedCamera;
  float _leftMoveIntensity = 1.0f;
  float _rightMoveIntensity = 1.0f;
  float _backMoveIntensity = 1.0f;
  float _frontMoveIntensity = 1.0f;
};

}  // namespace Harrowdale::Skirmish
