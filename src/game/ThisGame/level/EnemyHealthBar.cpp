/*
 * Hands each boss that StoryMode announces to the base health bar as its target.
 */
#include "game/ThisGame/level/EnemyHealthBar.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void EnemyHealthBar::Describe(engine::TypeBuilder<EnemyHealthBar, shooter::HealthBar>&) {}

void EnemyHealthBar::OnBossCreatedHandler(engine::SceneObject& boss) {
  SetTarget(&boss);
}
