#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/level/RunReward.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

// What a results screen (game over, win) tells of the run: its score, the best score, the kills,
// the money the run earned and the money now. The best score is the leaderboard's own entry for the
// player once the backend has answered (levels with a `leaderboardName`), else the one kept on this
// device. Every text is optional. It sits on the screen's always-live object, so that it hears the
// reward however the screen's container opens.
class RunResults : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> bestText;
  engine::Ref<engine::Text> killsText;
  engine::Ref<engine::Text> earnedText;
  engine::Ref<engine::Text> moneyText;
  // Whether the backend verified the score by playing the run again: "score verified", or "score not
  // verified" (empty until it has answered, and on screens whose score goes to no board).
  engine::Ref<engine::Text> verifiedText;
  // The backend statistic the level's score goes to; empty where there is none (a story stage).
  std::string leaderboardName;

  static void Describe(engine::TypeBuilder<RunResults, engine::Behaviour>& t);

 private:
  void RunRewardedHandler(const RunReward& run);
  // The board is asked a frame after the end, once the score submitted at the end is on its way.
  engine::Routine AskTheBoard();
  void ShowBest(int32_t best);
  void ScoreVerifiedHandler(bool verified);

  engine::Subscription rewarded_{*this, RunReward::OnRunRewarded, &RunResults::RunRewardedHandler};
  engine::Subscription verified_{*this, PlayFabManager::OnScoreVerified, &RunResults::ScoreVerifiedHandler};
};
