/*
 * Fills the results texts when a run's reward is published, then, for a player who is logged in,
 * asks the leaderboard for a best score to put over the local one. The verdict on the score
 * arrives as a separate event.
 */
#include "game/ThisGame/level/RunResults.hpp"

#include <memory>
#include <string>

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

namespace {

void Show(const engine::Ref<engine::Text>& text, const std::string& line) {
  if (text) text->SetText(line);
}

}  // namespace

void RunResults::Describe(engine::TypeBuilder<RunResults, engine::Behaviour>& t) {
  t.Field("scoreText", &RunResults::scoreText);
  t.Field("bestText", &RunResults::bestText);
  t.Field("killsText", &RunResults::killsText);
  t.Field("earnedText", &RunResults::earnedText);
  t.Field("moneyText", &RunResults::moneyText);
  t.Field("verifiedText", &RunResults::verifiedText);
  t.Field("leaderboardName", &RunResults::leaderboardName);
}

void RunResults::RunRewardedHandler(const RunReward& run) {
  Show(scoreText, "Score " + std::to_string(run.score));
  Show(killsText, "Kills " + std::to_string(run.kills));
  Show(earnedText, "Earned +" + std::to_string(run.earned));
  const std::shared_ptr<EconomyData> economy = DataHolder::GetEconomyData();
  // RunReward adds the earnings before it publishes, so this amount already includes them.
  Show(moneyText, "Money " + std::to_string(economy ? economy->GetMoney() : 0));
  // The local best is shown at once and stays if the board is not asked or returns no entries.
  ShowBest(run.bestScore);
  if (!leaderboardName.empty() && PlayFabManager::isLoggedIn) StartRoutine(AskTheBoard());
}

engine::Routine RunResults::AskTheBoard() {
  co_await engine::NextFrame{};
  // The login is checked again because it may have changed during the frame waited.
  if (!PlayFabManager::isLoggedIn) co_return;
  PlayFabManager::Instance().GetLeaderboardAroundPlayerRequest(
      leaderboardName,
      [self = engine::Ref<RunResults>(*this)](const protocol::GetLeaderboardAroundPlayerResult& result) {
        // The reply may come after this screen is gone, hence the captured Ref and its test before
        // use.
        if (self && !result.Leaderboard.empty()) self->ShowBest(result.Leaderboard.front().StatValue);
      },
      nullptr);
}

void RunResults::ScoreVerifiedHandler(bool verified) {
  // The event is static and reaches screens without a board too; the name check leaves their text
  // alone.
  if (!leaderboardName.empty()) Show(verifiedText, verified ? "score verified" : "score not verified");
}

void RunResults::ShowBest(int32_t best) {
  Show(bestText, "Best " + std::to_string(best));
}
