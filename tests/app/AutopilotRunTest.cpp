// The autopilot playing the shipped game as the headless program runs it: the settings, the bundled
// backend, the world over the shipped content, and frames that wait for the answers under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/ProgramWorld.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/scene/World.hpp"
#include "game/Harrowdale/HeyzapMediation/HeyzapSingleton.hpp"
#include "game/ThisGame/autopilot/Autopilot.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "services/net/Http.hpp"

namespace {

// The test's challenge: the player has this much health, so that a run is over in well under a
// minute of game time instead of several; what a run does and how it ends stay the same.
constexpr float kTestPlayerHealth = 20.0f;
constexpr int kMostFrames = 5 * 60 * 60;

class AutopilotRunTest : public ProgramWorld {
 protected:
  // From the first scene of the build until the autopilot is done, or `most` frames.
  Autopilot::Report Play(uint64_t seed, int most = kMostFrames) {
    Start();
    engine::Scenes& scenes = world->Get<engine::Scenes>();
    EXPECT_NE(scenes.LoadSceneNow(scenes.NameAt(0)), nullptr);
    Autopilot pilot(*world, seed);
    frames = 0;
    while (frames < most) {
      pilot.Think();
      if (pilot.finished()) break;
      world->Get<net::Http>().WaitForAnswers(std::chrono::seconds(60));
      world->Tick(1.0f / 60);
      ++frames;
      Weaken();
    }
    EXPECT_TRUE(pilot.finished() || most < kMostFrames) << "still playing after " << frames << " frames";
    return pilot.report();
  }

  void Weaken() {
    for (KX_CharacterHealth* health : world->FindAll<KX_CharacterHealth>()) {
      if (health->MaxHealth <= kTestPlayerHealth) continue;
      health->MaxHealth = kTestPlayerHealth;
      health->Health = std::min(health->Health, kTestPlayerHealth);
    }
  }

  int frames = 0;
};

TEST_F(AutopilotRunTest, AChallengeRunFromTheSplashEndsInGameOverWithKillsAndTheScoreOnTheBundledBackend) {
  const Autopilot::Report report = Play(7);
  EXPECT_EQ(report.level, "ChallengeMode") << "the challenge button was pressed";
  EXPECT_TRUE(Harrowdale::HeyzapMediation::HeyzapSingleton::Instance().heyzapData->HasConsentAnswer())
      << "the ad question over the menu was answered before it";
  EXPECT_TRUE(report.challenge);
  EXPECT_EQ(report.state, LevelStates::GameOver);
  EXPECT_GT(report.kills, 0);
  EXPECT_EQ(report.score, report.kills);
  EXPECT_TRUE(report.scoreSubmitted);

  int32_t stored = -1;
  PlayFabManager::Instance().GetLeaderboardAroundPlayerRequest(
      "highscore",
      [&](const protocol::GetLeaderboardAroundPlayerResult& result) {
        if (!result.Leaderboard.empty()) stored = result.Leaderboard.front().StatValue;
      },
      nullptr);
  ASSERT_TRUE(TickUntil([&] { return stored >= 0; }));
  EXPECT_EQ(stored, report.score);
}

TEST_F(AutopilotRunTest, TheSameSeedPlaysTheSameRun) {
  // The splash with the login, the menu and most of a minute of the fight.
  constexpr int kFrames = 3000;
  const Autopilot::Report first = Play(11, kFrames);
  const int firstFrames = frames;
  const std::optional<protocol::Replay> firstReplay = world->GetSubsystem<ReplayRecorder>()->lastReplay();
  Stop();
  // A second player on an empty folder: another device, another account, the same game.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    std::filesystem::remove_all(entry.path());
  const Autopilot::Report second = Play(11, kFrames);
  EXPECT_EQ(frames, firstFrames);
  EXPECT_EQ(second.kills, first.kills);
  EXPECT_EQ(second.state, first.state);
  EXPECT_DOUBLE_EQ(second.levelSeconds, first.levelSeconds);
  EXPECT_EQ(second.grenadesThrown, first.grenadesThrown);
  EXPECT_EQ(second.scoreSubmitted, first.scoreSubmitted);
  EXPECT_EQ(first.level, "ChallengeMode");
  EXPECT_GT(first.kills, 0) << "the fight was on";
  // Every 60 frames of the level, the world's state bit for bit.
  const std::optional<protocol::Replay> secondReplay = world->GetSubsystem<ReplayRecorder>()->lastReplay();
  ASSERT_TRUE(firstReplay && secondReplay);
  EXPECT_GT(firstReplay->hashes.size(), 20u);
  EXPECT_EQ(secondReplay->hashes, firstReplay->hashes);
  EXPECT_EQ(secondReplay->inputs, firstReplay->inputs);
}

}  // namespace
