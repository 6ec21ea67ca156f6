/*
 * Points the kit's health bar at each newly created boss and hides the user-interface elements on
 * its object while there is no target.
 */
#include "game/ThisGame/level/EnemyHealthBar.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/ui/UIElement.hpp"

void EnemyHealthBar::Describe(engine::TypeBuilder<EnemyHealthBar, shooter::HealthBar>&) {}

void EnemyHealthBar::OnBossCreatedHandler(engine::SceneObject& boss) {
  SetTarget(&boss);
}

void EnemyHealthBar::OnLateUpdate() {
  HealthBar::OnLateUpdate();
  const bool shown = static_cast<bool>(target);
  for (engine::UIElement* bar : sceneObject().GetComponents<engine::UIElement>()) {
    // Touches an element only when its state differs.
    if (bar->enabled() != shown) bar->SetEnabled(shown);
  }
}
