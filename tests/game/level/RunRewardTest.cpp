// What a run pays and what the end screens tell of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/Scenes.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/RunReward.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "game/online/OnlineTest.hpp"
#include "support/CaseName.hpp"

namespace {

// The shipped levels, over the recording backend; the amounts are the shipped ones.
class RunRewardTest : public OnlineTest {
 public:
  void Frames(int count = 1) { Tick(count); }
  engine::World& World() { return world(); }

  // The level as a player reaches it: the stored data loaded first (the money of a first start).
  void Load(const char* scene) {
    DataPersistance::Instance();
    // A failed ASSERT returns from Load alone; the caller goes on with the lines after its call.
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow(scene), nullptr);
    Tick(2);
    // The baseline is read after two frames, so whatever the load itself grants is already in it
    // and is not mistaken for the run's pay.
    money = Money();
  }
  int32_t Money() { return DataHolder::GetEconomyData()->GetMoney(); }
  // A challenge run with three kills (the first ship's robots), then the player's death.
  void ChallengeOfThreeKills() {
    Load("ChallengeMode");
    world().RunFor(10.0f);
    // Exactly three must fall here: the game over screen's test expects the texts "Score 3" and
    // "Kills 3" from this run.
    ASSERT_EQ(leveltest::KillAll(world()), 3u);
    KillThePlayer();
  }
  void WinStageOne() {
    Load("1");
    world().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
    Tick();
    // Calling CreateBoss directly skips the tower and the boss cutscene; the boss's death alone
    // then has to bring GameWin.
    StoryMode::Instance().CreateBoss();
    StoryMode::Instance().bossHealth->Deal(100000.0f);
    Tick();
    ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GameWin);
  }
  void KillThePlayer() {
    world().FindFirst<KX_CharacterHealth>()->Deal(100000.0f);
    Tick();
  }
  const RunReward& Reward() { return *world().FindFirst<RunReward>(); }
  // A line of an end screen's results: "GameOverPanel", "Score".
  std::string Shown(std::string_view panel, std::string_view line) {
    // Find throws for a missing panel, but FindBelow gives null for a missing line, so `line` must
    // name an object below the panel that carries a Text.
    return leveltest::FindBelow(leveltest::Find(world(), panel), line)->GetComponent<engine::Text>()->text();
  }

  int32_t money = 0;
};

// One way a run can end: play brings the run there, and pays works out the expected sum from the
// RunReward's own amounts, so other amounts in the content do not break the expectation.
struct Ending {
  const char* name;
  std::function<void(RunRewardTest&)> play;
  // The money the run pays, from its kills and the level's amounts.
  std::function<int32_t(const RunReward& amounts, int32_t kills)> pays;
};

class EveryEnding : public RunRewardTest, public testing::WithParamInterface<Ending> {};

// The first half checks the payment itself, the second that the balance stays at `paid`. The
// reward is looked up after the ending was played, because the level it belongs to is loaded by
// play.
TEST_P(EveryEnding, PaysOnceWhateverFollows) {
  GetParam().play(*this);
  const RunReward& reward = Reward();
  ASSERT_TRUE(reward.paid);
  EXPECT_EQ(reward.earned, GetParam().pays(reward, reward.kills));
  EXPECT_EQ(Money(), money + reward.earned);
  const int32_t paid = Money();

  // After the end: more robots die, the player dies (again), the screens open again.
  World().RunFor(16.0f);
  leveltest::KillAll(World());
  KillThePlayer();
  LevelManager::Instance().ChangeState(LevelStates::GameWin);
  LevelManager::Instance().ChangeState(LevelStates::GameOver);
  Frames();
  EXPECT_EQ(Money(), paid) << "never twice";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Run, EveryEnding,
    testing::Values(Ending{"ChallengeLost", [](RunRewardTest& test) { test.ChallengeOfThreeKills(); },
                           [](const RunReward& amounts, int32_t kills) { return amounts.perScore * kills; }},
                    Ending{"StageWonTheFirstTime", [](RunRewardTest& test) { test.WinStageOne(); },
                           [](const RunReward& amounts, int32_t kills) {
                             return amounts.perKill * kills + amounts.stageWon + amounts.firstWin;
                           }},
                    Ending{"StageWonAgain",
                           [](RunRewardTest& test) {
                             // Marks stage "1" as won before it is loaded, which leaves firstWin
                             // out of the expected pay.
                             test.World().Get<engine::Preferences>().SetInt(
                                 std::string(RunReward::K_STAGE_WON) + "1", 1);
                             test.WinStageOne();
                           },
                           [](const RunReward& amounts, int32_t kills) {
                             return amounts.perKill * kills + amounts.stageWon;
                           }},
                    Ending{"StageLost",
                           [](RunRewardTest& test) {
                             test.Load("1");
                             test.World().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
                             test.Frames();
                             test.KillThePlayer();
                           },
                           [](const RunReward& amounts, int32_t kills) { return amounts.perKill * kills; }}),
    CaseName());

TEST_F(RunRewardTest, ARestartIsANewRunThatPaysForItself) {
  ChallengeOfThreeKills();
  const int32_t first = Money();
  LevelManager::Instance().RestartLevel();
  world().RunFor(0.5f);
  // Reward() searches the world anew on every call, so after the restart it reads the new run's
  // reward and not one held from before.
  ASSERT_FALSE(Reward().paid) << "a new run";
  money = first;
  world().RunFor(10.0f);
  const size_t kills = leveltest::KillAll(world());
  KillThePlayer();
  EXPECT_EQ(Money(), first + Reward().perScore * static_cast<int32_t>(kills));
}

// Started on its own, as --scene does: the first start's money comes first, the reward on top.
TEST_F(RunRewardTest, AStageStartedOnItsOwnKeepsItsReward) {
  // Unlike Load, nothing here touches DataPersistance before the scene is loaded. If the starting
  // money were written after the reward, the sum at the end would lack the earned part.
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("1"), nullptr);
  Tick(2);
  world().FindFirst<TimelineEvents>()->Trigger_OnIntroTimelineEnd();
  Tick();
  StoryMode::Instance().CreateBoss();
  StoryMode::Instance().bossHealth->Deal(100000.0f);
  Tick();
  EXPECT_EQ(Money(), DataHolder::GetEconomyData()->startingMoney + Reward().earned);
}

TEST_F(RunRewardTest, TheGameOverScreenShowsTheRunAndTheBoardsBestOnceItAnswers) {
  LogIn();
  // 5 lies above this run's 3, so "Best 5" can come only from the stored value and not from the
  // score just made.
  world().Get<engine::Preferences>().SetInt(std::string(RunReward::K_BEST_SCORE) + "ChallengeMode", 5);
  ChallengeOfThreeKills();
  EXPECT_EQ(Shown("GameOverPanel", "Score"), "Score 3");
  EXPECT_EQ(Shown("GameOverPanel", "Kills"), "Kills 3");
  const int32_t earned = 3 * Reward().perScore;
  EXPECT_EQ(Shown("GameOverPanel", "Earned"), "Earned +" + std::to_string(earned));
  EXPECT_EQ(Shown("GameOverPanel", "Money"), "Money " + std::to_string(money + earned));
  EXPECT_EQ(Shown("GameOverPanel", "Best"), "Best 5") << "the one kept here, until the board answers";
  Tick(2);
  // The index of the newest such call in backend().calls(), or below 0 when there was none, hence
  // the check before it is used as an index.
  const int asked = Last("GetLeaderboardAroundPlayer");
  ASSERT_GE(asked, 0);
  EXPECT_EQ(backend().calls()[static_cast<size_t>(asked)].request["StatisticName"], "highscore");
  // 12 beats both the stored 5 and the run's 3, so the line can show it only once the board's
  // answer has arrived.
  backend().Succeed(static_cast<size_t>(asked), Board({Entry("Me", 12, 0)}));
  Tick();
  EXPECT_EQ(Shown("GameOverPanel", "Best"), "Best 12");
}

TEST_F(RunRewardTest, TheWinScreenShowsTheStagesBestKeptHere) {
  WinStageOne();
  const RunReward& reward = Reward();
  EXPECT_EQ(Shown("GameWinPanel", "Score"), "Score " + std::to_string(reward.score));
  // With no best stored beforehand, the score of this win becomes the best at once, so both lines
  // show the same number.
  EXPECT_EQ(Shown("GameWinPanel", "Best"), "Best " + std::to_string(reward.score));
  EXPECT_EQ(Shown("GameWinPanel", "Earned"), "Earned +" + std::to_string(reward.earned));
  EXPECT_EQ(Last("GetLeaderboardAroundPlayer"), -1) << "a stage has no board";
}

}  // namespace
