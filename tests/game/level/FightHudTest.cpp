/*
 * Checks that the fight display shows what happens to the player's gun, grenades and health and to
 * the enemies being hit. The display is found in the loaded arena, and the tests reach the player
 * through it, so they change the same character it follows. Most of them deal damage or start a
 * reload, step a frame, and compare texts, colours and the enabled flags. The waits come from the
 * display's own duration fields, so tuning those does not break the tests.
 */
#include "game/ThisGame/level/FightHud.hpp"

#include <gtest/gtest.h>

#include "engine/content/Scenes.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/level/LevelTestKit.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/shooter/Gun.hpp"
#include "kits/shooter/HealthBar.hpp"

namespace {

// The fight display of the shipped challenge arena, with the character the arena creates.
class FightHudTest : public GameTest {
 protected:
  // The half second gives the arena time to start play and create its character. The pointer is
  // checked before it is used to ask for the player.
  void SetUp() override {
    ASSERT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
    world().RunFor(0.5f);
    hud = world().FindFirst<FightHud>();
    ASSERT_NE(hud, nullptr) << "the arena's gameplay panel shows it while in play";
    ASSERT_NE(hud->player(), nullptr) << "it follows the created character";
  }
  std::string TextOf(const engine::Ref<engine::Text>& text) const { return text->text(); }
  shooter::CharacterHealth& PlayerHealth() const { return *hud->player()->health(); }
  // A robot standing in front of the player.
  shooter::CharacterHealth& Robot() {
    const glm::vec3 ahead =
        hud->player()->transform().position() + hud->player()->transform().forward() * 8.0f;
    // The robot is given one frame in the world before a test hurts it.
    engine::SceneObject& robot = leveltest::Template(world(), "Templates/Robot").Instantiate(ahead, {});
    Tick();
    return *robot.GetComponent<shooter::CharacterHealth>();
  }

  FightHud* hud = nullptr;
};

TEST_F(FightHudTest, ShowsTheRoundsTheGrenadesAndTheHealthAsTheyChange) {
  shooter::Gun& gun = *hud->player()->ActiveGun();
  EXPECT_EQ(TextOf(hud->ammoText), std::to_string(gun.ClipSize) + " / " + std::to_string(gun.ClipSize));
  EXPECT_EQ(TextOf(hud->grenadeText), "GRENADES " + std::to_string(hud->player()->GrenadeCount));
  EXPECT_EQ(TextOf(hud->healthText), "HP " + std::to_string(static_cast<int>(PlayerHealth().MaxHealth)));

  // The clip is emptied by hand, so a full count afterwards can only come from the finished
  // reload.
  gun.LoadedBullets = 0;
  gun.Reload();
  Tick();
  EXPECT_EQ(TextOf(hud->ammoText), "RELOADING");
  world().RunFor(gun.ReloadDuration + 0.1f);
  EXPECT_EQ(TextOf(hud->ammoText), std::to_string(gun.ClipSize) + " / " + std::to_string(gun.ClipSize))
      << "a finished reload shows before the next shot";

  // The half point tests the rounding. With a maximum of 100, the 87.5 left must read as 88 and
  // not be cut down to 87, while the bar shows the exact fraction.
  PlayerHealth().Deal(12.5f);
  Tick();
  EXPECT_EQ(TextOf(hud->healthText), "HP " + std::to_string(static_cast<int>(PlayerHealth().MaxHealth) - 12));
  EXPECT_NEAR(hud->healthBar->shownFraction(), PlayerHealth().Health / PlayerHealth().MaxHealth, 1e-4f);
}

TEST_F(FightHudTest, APlayerHurtFlashesRedAndTheFlashFades) {
  EXPECT_FLOAT_EQ(hud->hurtFlash->color.a, 0.0f);
  PlayerHealth().Deal(5.0f);
  Tick();
  // The flash has already begun to fade by the end of this frame, so the check allows a fifth less
  // than its full strength.
  EXPECT_GT(hud->hurtFlash->color.a, 0.8f * hud->hurtFlashAlpha);
  world().RunFor(hud->flashSeconds + 0.05f);
  EXPECT_FLOAT_EQ(hud->hurtFlash->color.a, 0.0f);
}

TEST_F(FightHudTest, AnEnemyHurtShowsTheMarkerAndTheDamageUntilTheyFade) {
  shooter::CharacterHealth& robot = Robot();
  EXPECT_FALSE(hud->hitMarker->enabled());
  EXPECT_FALSE(hud->damageNumber->enabled());
  robot.Deal(16.0f);
  Tick();
  EXPECT_TRUE(hud->hitMarker->enabled());
  EXPECT_TRUE(hud->damageNumber->enabled());
  EXPECT_EQ(TextOf(hud->damageNumber), "16");
  world().RunFor(hud->markerSeconds + 0.05f);
  EXPECT_FALSE(hud->hitMarker->enabled());
  // The time since the hit is now longer than numberSeconds alone, so the number must be gone too.
  world().RunFor(hud->numberSeconds);
  EXPECT_FALSE(hud->damageNumber->enabled());

  // The number is limited to the health the robot still had. With a maximum of 100 and 16 already
  // taken, a blow of 1000 shows 84.
  robot.Deal(1000.0f);
  Tick();
  EXPECT_EQ(TextOf(hud->damageNumber), std::to_string(static_cast<int>(robot.MaxHealth) - 16))
      << "a kill shows what health was left";
}

TEST_F(FightHudTest, TheCrosshairTurnsOnAnEnemyUnderIt) {
  EXPECT_EQ(hud->crosshair->color, hud->crosshairColor);
  shooter::CharacterHealth& robot = Robot();
  // Straight down the camera's view.
  const engine::Camera& camera = *engine::Camera::Main(world());
  // The robot is put 10 units along the view and one unit lower, so that the line passes above its
  // origin and meets the body.
  robot.transform().root().SetPosition(camera.transform().position() + camera.transform().forward() * 10.0f -
                                       engine::kUp * 1.0f);
  Tick();
  EXPECT_EQ(hud->crosshair->color, hud->crosshairOnEnemyColor);
}

}  // namespace
