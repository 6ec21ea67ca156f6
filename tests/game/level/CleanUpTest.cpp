/*
 * Checks what is tidied away or hidden as a level moves on. The fixture's tests put robots from
 * the game's own template beside a bare level manager, change its state and count the robot
 * objects left. The last two tests load whole stages instead, to follow the boss's health bar from
 * the tower phase to the boss fight and to see which weapon picture is showing.
 */
#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/level/DestroyOnDeath.hpp"
#include "game/ThisGame/level/EnemyHealthBar.hpp"
#include "game/ThisGame/level/GameplayCanvas.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/level/TowerHealth.hpp"
#include "game/ThisGame/player/KX_GunIcon.hpp"
#include "game/level/LevelTestKit.hpp"

namespace {

using leveltest::Roots;
using leveltest::Template;

class CleanUpTest : public GameTest {
 protected:
  // Made with the fixture, so the manager exists before any robot a test creates.
  LevelManager& level = world().CreateObject("Level").AddComponent<LevelManager>();

  shooter::CharacterHealth& Robot(glm::vec3 at) {
    return *Template(world(), "Templates/Robot")
                .Instantiate(at, engine::kIdentity)
                .GetComponent<shooter::CharacterHealth>();
  }
  // Counts objects, not lives: a dead robot is included until it is removed.
  size_t robots() { return Roots(world(), "Robot").size(); }
};

TEST_F(CleanUpTest, ADeadEnemyGoesFiveSecondsOfGameTimeAfterItsDeath) {
  Tick();
  Robot({0, 0, 0}).Deal(1000);
  world().RunFor(2.0f);
  level.ChangeState(LevelStates::Pause);
  world().RunFor(10.0f);
  EXPECT_EQ(robots(), 1u) << "the delay stands still while paused";
  level.ChangeState(LevelStates::GamePlay);
  // 2.0 s before the pause and 2.9 s after it make 4.9 s, just under the five; the next 0.2 s goes
  // past it. The 10 s spent paused add nothing.
  world().RunFor(2.9f);
  EXPECT_EQ(robots(), 1u);
  world().RunFor(0.2f);
  EXPECT_EQ(robots(), 0u);
}

TEST_F(CleanUpTest, WinningClearsEveryEnemyAtOnceAliveOrDead) {
  Tick();
  Robot({0, 0, 0});
  // Dead but still inside its five seconds, so only the win can remove it this soon.
  Robot({5, 0, 0}).Deal(1000);
  level.ChangeState(LevelStates::GameWin);
  Tick();
  EXPECT_EQ(robots(), 0u);
}

TEST_F(CleanUpTest, OtherStatesClearNothing) {
  Tick();
  Robot({0, 0, 0});
  for (LevelStates state : {LevelStates::Pause, LevelStates::GameOver, LevelStates::GamePlay,
                            LevelStates::BossCutScene, LevelStates::IntroCutScene})
    level.ChangeState(state);
  // Longer than the five seconds a dead enemy is kept, so a delayed removal would show as well.
  world().RunFor(6.0f);
  EXPECT_EQ(robots(), 1u);
}

// The boss bar of a shipped stage shows from the boss's creation on, and shows its health.
TEST_F(GameTest, TheBossBarFollowsTheBossOnceItIsCreated) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("1"), nullptr);
  world().RunFor(6.0f);  // through the intro
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GamePlay);
  EnemyHealthBar& bar = *world().FindFirst<EnemyHealthBar>();
  EXPECT_FALSE(bar.target);
  EXPECT_FALSE(bar.GetComponent<engine::Slider>()->enabled()) << "no bar through the tower phase";

  // Felling the tower starts the boss cutscene, and the boss exists once play resumes.
  world().FindFirst<TowerHealth>()->Deal(10000);
  world().RunFor(8.0f);  // the boss cutscene
  ASSERT_EQ(LevelManager::Instance().currentState, LevelStates::GamePlay);
  ASSERT_TRUE(StoryMode::Instance().bossHealth);
  shooter::CharacterHealth& boss = *StoryMode::Instance().bossHealth;
  EXPECT_EQ(bar.target.Get(), &boss.sceneObject());
  EXPECT_TRUE(bar.GetComponent<engine::Slider>()->enabled()) << "the bar comes with the boss";
  // A quarter off full health leaves 1 - 0.25 = 0.75 on the slider, which holds a fraction and not
  // points.
  boss.Deal(boss.MaxHealth / 4);
  Tick();
  EXPECT_FLOAT_EQ(bar.GetComponent<engine::Slider>()->value(), 0.75f);
}

// In play one picture shows the weapon in hand: the character's icon beside the rounds. The gameplay
// canvas's image goes on following the weapon event, unseen.
TEST_F(GameTest, OneWeaponIconShowsInPlay) {
  ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
  Tick(3);
  // A picture counts as showing only if its component is enabled and its object active; no picture
  // at all counts as not showing.
  const auto live = [](const engine::Image* image) {
    return image != nullptr && image->isActiveAndEnabled();
  };
  const KX_GunIcon* icon = world().FindFirst<KX_GunIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(live(icon->GetComponent<engine::Image>()));
  // Inactive objects are searched too, since the canvas may itself be switched off.
  EXPECT_FALSE(
      live(world().FindAll<GameplayCanvas>({.includeInactive = true}).at(0)->currentWeaponImage.Get()));
}

}  // namespace
