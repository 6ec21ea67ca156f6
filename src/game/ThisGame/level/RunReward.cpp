#include "game/ThisGame/level/RunReward.hpp"

#include <algorithm>
#include <string>

#include "engine/platform/Preferences.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/World.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/Int32Math.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/StoryMode.hpp"

void RunReward::Describe(engine::TypeBuilder<RunReward, engine::Behaviour>& t) {
  t.Field("perKill", &RunReward::perKill);
  t.Field("perScore", &RunReward::perScore);
  t.Field("stageWon", &RunReward::stageWon);
  t.Field("firstWin", &RunReward::firstWin);
}

void RunReward::LevelStateChangeHandler(LevelStates state) {
  if (paid || (state != LevelStates::GameOver && state != LevelStates::GameWin)) return;
  CountTheRun(state == LevelStates::GameWin);
}

void RunReward::CountTheRun(bool stageWasWon) {
  paid = true;
  won = stageWasWon;
  // The kills are the mode's count; the challenge's score is its kills, and so is a stage's.
  if (const auto* challenge = GetComponent<ChallengeMode>()) {
    kills = challenge->enemiesDead;
  } else if (const auto* story = GetComponent<StoryMode>()) {
    kills = story->enemiesDead;
  }
  score = kills;
  const std::string level(sceneObject().scene().name());
  engine::Preferences& preferences = sceneObject().world().Get<engine::Preferences>();
  const std::string wonKey = std::string(K_STAGE_WON) + level;
  firstWinOfStage = won && preferences.GetInt(wonKey, 0) == 0;
  if (won) preferences.SetInt(wonKey, 1);
  const std::string bestKey = std::string(K_BEST_SCORE) + level;
  bestScore = std::max(preferences.GetInt(bestKey, 0), score);
  preferences.SetInt(bestKey, bestScore);

  const int64_t sum = int64_t{perKill} * kills + int64_t{perScore} * score + (won ? int64_t{stageWon} : 0) +
                      (firstWinOfStage ? int64_t{firstWin} : 0);
  earned = SaturatedInt32(std::max<int64_t>(sum, 0));
  // The persistence manager first (a level started on its own has none yet): its first start grants
  // the starting money, which must not land over the reward.
  DataPersistance::Instance();
  if (const std::shared_ptr<EconomyData> economy = DataHolder::GetEconomyData(); economy && earned > 0)
    economy->AddMoney(earned);
  OnRunRewarded.Publish(*this);
}
