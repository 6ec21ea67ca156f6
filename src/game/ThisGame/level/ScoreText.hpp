#pragma once

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"

// Shows the challenge score on the text label of its own object. Belongs only in the challenge
// scene: elsewhere its first read of the challenge would make an empty one.
class ScoreText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> txt;

  static void Describe(engine::TypeBuilder<ScoreText, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void OnEnemyDeadHandler(int score);
  void Show(int score);

  engine::Subscription enemyDead_{*this, ChallengeMode::OnEnemyDead, &ScoreText::OnEnemyDeadHandler};
};
