#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"

// Shows the on-screen controls (`controls`, the touch rig's object) exactly while the level is in
// play and no modal screen is up: not over the pause, end and ad screens, nor over cutscenes, where
// they would do nothing and cover what the player is asked. Hiding the rig lets go of what it held
// and frees the pointer.
class TouchControlsDisplay : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> controls;

  static void Describe(engine::TypeBuilder<TouchControlsDisplay, engine::Behaviour>& t);

 protected:
  void OnLateUpdate() override;
};
