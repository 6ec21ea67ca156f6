#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "kits/shooter/CharacterHealth.hpp"

namespace shooter {

// Shows the health of a character on a user-interface bar: a Slider (set to the range 0..1, not
// draggable) or else an Image (its fill amount) on the bar's own object. Redrawn every frame after
// the updates, so the bar never lags a hit by more than the frame it happened in.
//
// The health shown is the first CharacterHealth on the target object or below it. With no target,
// a destroyed target or a target without health the bar shows 0: an empty bar reads as "nothing
// left", which is what a destroyed boss is, and the bar stays where the designer put it for the
// next target.
class HealthBar : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> target;

  // Points the bar at another character (a boss when it is created); null clears it. The bar
  // follows it at once.
  void SetTarget(engine::SceneObject* newTarget);
  // The fraction shown: Health / MaxHealth of the target, within 0..1.
  float shownFraction() const { return shown_; }

  static void Describe(engine::TypeBuilder<HealthBar, engine::Behaviour>& t);

 protected:
  void OnLateUpdate() override;

 private:
  CharacterHealth* FindHealth();
  float ReadFraction();
  void Show(float fraction);

  engine::Ref<CharacterHealth> health_;        // found on healthOf_
  engine::Ref<engine::SceneObject> healthOf_;  // the target health_ was looked up for
  float shown_ = 0.0f;
  bool warnedNoBar_ = false;
};

}  // namespace shooter
