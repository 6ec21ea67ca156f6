// What the player buys in the shop is what the character has in a level.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/Scenes.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/level/FightHud.hpp"
#include "game/ThisGame/player/CharacterSpawner.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "game/ThisGame/player/KX_CharacterMotor.hpp"
#include "game/ThisGame/player/KX_Gun.hpp"
#include "game/data/MenuScene.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

// Compares a character with no upgrades against one whose health, speed and attack were raised by
// a step through the shop's buttons. OpenShop must run before Press and ShopText, because it loads
// the menu and sets the shop pointer. PlayChallenge then leaves the menu for the arena and returns
// the spawned character. Restart separates the two runs, so the plain values are copied out as
// numbers beforehand.
class BoughtUpgradesTest : public GameTest {
 protected:
  // The shipped shop in a menu of the tests' own; its buttons pressed as a player taps them.
  void OpenShop() {
    shop = menuscene::BuildMenu(world()).at(1);
    Tick();
  }
  void Press(const char* button) {
    input->Tap(button);
    // Two frames, since a tap is pressed in the first and released in the second.
    Tick(2);
  }
  std::string ShopText(const char* path) {
    return menuscene::Child(*shop, path)->GetComponent<engine::Text>()->text();
  }
  // The challenge arena with the character the shop selected, after its first frames.
  engine::SceneObject& PlayChallenge() {
    EXPECT_NE(world().Get<engine::Scenes>().LoadSceneNow("ChallengeMode"), nullptr);
    Tick(2);
    auto* spawner = world().FindFirst<CharacterSpawner>();
    EXPECT_NE(spawner, nullptr);
    EXPECT_NE(spawner->Player(), nullptr);
    return *spawner->Player();
  }

  // The scripted input is bound to the world it was built with, so it is made anew after the game
  // restarts. The shop pointer is not renewed here: call OpenShop before using it again.
  void Restart() {
    RestartGame();
    input = std::make_unique<touch::ScriptedInput>(world());
  }

  std::unique_ptr<touch::ScriptedInput> input = std::make_unique<touch::ScriptedInput>(world());
  engine::SceneObject* shop = nullptr;
};

TEST_F(BoughtUpgradesTest, TheStepsBoughtInTheShopAreTheCharactersHealthSpeedAndDamageInPlay) {
  // What Rex has with none bought.
  OpenShop();
  engine::SceneObject& plain = PlayChallenge();
  const float health = plain.GetComponentInChildren<KX_CharacterHealth>()->MaxHealth;
  const float runSpeed = plain.GetComponent<KX_CharacterMotor>()->RunSpeed;
  const float damage = plain.GetComponentInChildren<KX_Gun>({.includeInactive = true})->Damage;
  EXPECT_EQ(health, 100.0f);

  Restart();
  OpenShop();
  DataHolder::GetEconomyData()->AddMoney(1000);
  Press("UpgradeHealth");
  Press("UpgradeSpeed");
  Press("UpgradeAttack");
  EXPECT_EQ(ShopText("Health/Value") + " " + ShopText("Speed/Value") + " " + ShopText("Attack/Value"),
            "120 6 15");
  engine::SceneObject& upgraded = PlayChallenge();
  const auto* bought = upgraded.GetComponentInChildren<KX_CharacterHealth>();
  EXPECT_EQ(bought->MaxHealth, 120.0f);
  EXPECT_EQ(bought->Health, 120.0f) << "starts full";
  // The shop's figures are not the motor's own units, so the ratio is compared: 6 against a base
  // of 5 makes a run speed of 4.5 into 5.4.
  EXPECT_FLOAT_EQ(upgraded.GetComponent<KX_CharacterMotor>()->RunSpeed, runSpeed * 6.0f / 5.0f);
  for (const KX_Gun* gun : upgraded.GetComponentsInChildren<KX_Gun>({.includeInactive = true}))
    EXPECT_GT(gun->Damage, 0.0f);
  // The same lookup as for the plain character, so like is compared with like: 15 against a base
  // of 10 is half as much damage again.
  EXPECT_FLOAT_EQ(upgraded.GetComponentInChildren<KX_Gun>({.includeInactive = true})->Damage,
                  damage * 15.0f / 10.0f);
  Tick();
  EXPECT_EQ(world().FindFirst<FightHud>()->healthText->text(), "HP 120") << "and the display says so";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
