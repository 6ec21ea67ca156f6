/*
 * Shows a panel once and holds game time while it is up. The level-state handler decides whether
 * to show it, Show suspends time, and Dismiss resumes it, whether reached by the button, other
 * input or disabling. The flag showing_ matches each Suspend with one Resume.
 */
#include "game/ThisGame/level/ControlsHint.hpp"

#include "engine/platform/Preferences.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "kits/touch/InputState.hpp"

void ControlsHint::Describe(engine::TypeBuilder<ControlsHint, engine::Behaviour>& t) {
  t.Field("panel", &ControlsHint::panel);
  t.Field("dismissButton", &ControlsHint::dismissButton);
  t.Operation("Dismiss", &ControlsHint::Dismiss);
}

void ControlsHint::OnCreate() {
  if (panel) panel->SetActive(false);
  if (dismissButton) click_.Follow(dismissButton->OnClick, &ControlsHint::Dismiss);
}

void ControlsHint::LevelStateChangeHandler(LevelStates state) {
  if (state != LevelStates::GamePlay || showing_ || !panel) return;
  if (sceneObject().world().Get<engine::Preferences>().GetInt(K_SHOWN, 0) != 0) return;
  Show();
}

void ControlsHint::Show() {
  showing_ = true;
  shownAtFrame_ = sceneObject().world().time().frameCount();
  panel->SetActive(true);
  // Read before the fight goes on, as an ad would hold it.
  sceneObject().world().time().Suspend();
  // Stored on showing, not on dismissal, so quitting with the panel up still counts as shown.
  sceneObject().world().Get<engine::Preferences>().SetInt(K_SHOWN, 1);
}

void ControlsHint::OnUpdate() {
  // Input of the frame it came up in was meant for what came before.
  if (!showing_ || shownAtFrame_ == sceneObject().world().time().frameCount()) return;
  if (sceneObject().world().Get<touch::InputState>().AnyInput()) Dismiss();
}

void ControlsHint::Dismiss() {
  // A click can arrive both as the button's event and as input; the second call must not resume
  // time again.
  if (!showing_) return;
  showing_ = false;
  if (panel) panel->SetActive(false);
  sceneObject().world().time().Resume();
}

void ControlsHint::OnDisable() {
  // Without this, disabling the object with the panel up would leave time suspended.
  Dismiss();
}
