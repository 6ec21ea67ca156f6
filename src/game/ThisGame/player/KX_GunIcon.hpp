#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/ui/Image.hpp"
#include "kits/shooter/CharacterMotor.hpp"

// The on-screen picture of a character's current weapon: the Icon of its gun, else of its blade,
// on the Image of the same object, redrawn every frame after the updates. Hidden once the
// character is dead (HideWhenDead) or while it holds neither gun nor blade (HideWhenNone).
class KX_GunIcon : public engine::Behaviour {
 public:
  engine::Ref<shooter::CharacterMotor> Motor;
  bool HideWhenDead = true;
  bool HideWhenNone = false;

  static void Describe(engine::TypeBuilder<KX_GunIcon, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void OnLateUpdate() override;
  // One error line per item that is not one of the game's weapons, not one a frame.
  void ReportForeign(const engine::SceneObject& item, const char* expected);

  engine::Ref<engine::Image> _Image;
  engine::Ref<engine::SceneObject> reported_;
};
