#pragma once

#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "kits/shooter/HealthBar.hpp"

// A health bar that follows the boss of a story stage from the moment it is created.
class EnemyHealthBar : public shooter::HealthBar {
 public:
  static void Describe(engine::TypeBuilder<EnemyHealthBar, shooter::HealthBar>& t);

 private:
  void OnBossCreatedHandler(engine::SceneObject& boss);

  engine::Subscription bossCreated_{*this, StoryMode::OnBossCreated, &EnemyHealthBar::OnBossCreatedHandler};
};
