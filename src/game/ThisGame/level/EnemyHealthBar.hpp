#pragma once

#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "kits/shooter/HealthBar.hpp"

// A health bar that follows the boss of a story stage from the moment it is created. The bar (the
// user-interface element on its object) shows only while it has a boss to show: not through the
// tower phase, where an empty bar would read as a boss already beaten.
class EnemyHealthBar : public shooter::HealthBar {
 public:
  static void Describe(engine::TypeBuilder<EnemyHealthBar, shooter::HealthBar>& t);

 protected:
  void OnLateUpdate() override;

 private:
  void OnBossCreatedHandler(engine::SceneObject& boss);

  engine::Subscription bossCreated_{*this, StoryMode::OnBossCreated, &EnemyHealthBar::OnBossCreatedHandler};
};
