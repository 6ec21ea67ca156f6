#pragma once

#include <string_view>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Button.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// Shows the controls once, on the player's first run, when the first level they play comes into
// play: `panel` (a modal screen) stays up, the game held still, until the player does anything (a
// key, a button, a stick, a click or a tap on it); it is then gone for good.
class ControlsHint : public engine::Behaviour {
 public:
  // Preference key: 1 once the controls have been shown.
  static constexpr std::string_view K_SHOWN = "CH00";

  engine::Ref<engine::SceneObject> panel;
  // A button over the whole panel: a click or a tap anywhere dismisses it.
  engine::Ref<engine::Button> dismissButton;

  bool showing() const { return showing_; }
  void Dismiss();

  static void Describe(engine::TypeBuilder<ControlsHint, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  void LevelStateChangeHandler(LevelStates state);
  void Show();

  bool showing_ = false;
  int64_t shownAtFrame_ = -1;
  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &ControlsHint::LevelStateChangeHandler};
  engine::Subscription click_{*this};
};
