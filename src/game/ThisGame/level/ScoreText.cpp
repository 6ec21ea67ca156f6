/*
 * Writes the count of dead enemies to a label, first from the stored count and then from the
 * number each event carries.
 */
#include "game/ThisGame/level/ScoreText.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"

void ScoreText::Describe(engine::TypeBuilder<ScoreText, engine::Behaviour>&) {}

void ScoreText::OnCreate() {
  txt = GetComponent<engine::Text>();
  if (!txt)
    engine::Log::Error("ScoreText on " + sceneObject().name() + " finds no Text to show the score on");
}

void ScoreText::OnStart() {
  // Gives the label a number before any enemy has died.
  Show(ChallengeMode::Instance().enemiesDead);
}

void ScoreText::OnEnemyDeadHandler(int score) {
  Show(score);
}

void ScoreText::Show(int score) {
  if (txt) txt->SetText(std::to_string(score));
}
