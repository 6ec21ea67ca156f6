#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

// What a run of a level pays. When the level first ends (game over or a stage won) it counts the
// run (the mode's kills and score, whether the stage was won, and whether that was the stage's first
// win), pays perKill for each kill, perScore for each point of the score, stageWon for a win and
// firstWin on top for a stage's first win through EconomyData.AddMoney, keeps the level's best score,
// and tells the results screens. It pays once per run, whatever follows: a death after the win, a
// kill after the game over, a screen opened again. A restart is a new run.
//
// It sits on the level's object, beside LevelManager and the mode; the amounts are set there.
class RunReward : public engine::Behaviour {
 public:
  // Preference keys, followed by the level's scene name: 1 once the stage was won; the best score.
  static constexpr std::string_view K_STAGE_WON = "SW00";
  static constexpr std::string_view K_BEST_SCORE = "BS00";

  // Once per run, when the reward has been paid.
  static inline engine::StaticEvent<RunReward, const RunReward&> OnRunRewarded;

  int32_t perKill = 0;
  int32_t perScore = 0;
  int32_t stageWon = 0;
  int32_t firstWin = 0;

  // What the run came to; live, set when it is paid.
  bool paid = false;
  int32_t kills = 0;
  int32_t score = 0;
  bool won = false;
  bool firstWinOfStage = false;
  int32_t earned = 0;
  // The level's best score kept on this device, this run's included.
  int32_t bestScore = 0;

  static void Describe(engine::TypeBuilder<RunReward, engine::Behaviour>& t);

 private:
  void LevelStateChangeHandler(LevelStates state);
  void CountTheRun(bool stageWasWon);

  engine::Subscription stateChange_{*this, LevelManager::OnLevelStateChange,
                                    &RunReward::LevelStateChangeHandler};
};
