/*
 * Checks buying characters, upgrade steps and levels on made-up data, down to the order in which
 * money, events and effects follow one another. An upgrade is sold in two halves: the purchaser
 * checks the request, takes the money and publishes success, and a CharacterUpgrades object
 * listening for that event applies the step and publishes its own. Tests that expect a step
 * therefore create a CharacterUpgrades first. A recorder in the world notes the events it hears,
 * while the log separates refusals, at info level, from faults in the data, at error level.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/Subscription.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/CharacterUpgrades.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelUnlocker.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"
#include "game/data/DataFixtures.hpp"

namespace {

using namespace datafixtures;

// Writes down every purchase outcome with the money and the showing character's health at that
// moment.
class PurchaseRecorder : public engine::Behaviour {
 public:
  std::shared_ptr<EconomyData> economy;
  std::shared_ptr<CharacterData> characters;
  std::vector<std::string> heard;
  // No fields are described, because the fixture fills the recorder in from code.
  static void Describe(engine::TypeBuilder<PurchaseRecorder, engine::Behaviour>&) {}

 private:
  // The numbers are read while the event is being delivered, so an entry shows what had already
  // happened: "HealthSuccess money=950 health=100" means the price was taken and the step not yet
  // applied. Both pointers must be set before the first event.
  void Note(const char* what) {
    heard.push_back(std::string(what) + " money=" + std::to_string(economy->GetMoney()) +
                    " health=" + std::to_string(characters->ShowingCharacterHealth()));
  }
  void CharacterBought() { Note("CharacterSuccess"); }
  void CharacterRefused() { Note("CharacterFailed"); }
  void HealthBought() { Note("HealthSuccess"); }
  void HealthRefused() { Note("HealthFailed"); }
  void SpeedBought() { Note("SpeedSuccess"); }
  void AttackBought() { Note("AttackSuccess"); }
  void Upgraded() { Note("Upgrade"); }
  void LevelUnlocked() { Note("LevelUnlock"); }

  // The events belong to the classes and not to single objects, so one recorder hears whichever
  // purchaser, applier or unlocker a test creates.
  engine::Subscription characterBought_{*this, CharacterPurchaser::OnCharacterPurchaseSuccess,
                                        &PurchaseRecorder::CharacterBought};
  engine::Subscription characterRefused_{*this, CharacterPurchaser::OnCharacterPurchaseFailed,
                                         &PurchaseRecorder::CharacterRefused};
  engine::Subscription healthBought_{*this, UpgradePurchaser::OnHealthUpgradePurchaseSuccess,
                                     &PurchaseRecorder::HealthBought};
  // Of the upgrades only health has its failure recorded; an empty list proves nothing about a
  // failed speed or attack purchase.
  engine::Subscription healthRefused_{*this, UpgradePurchaser::OnHealthUpgradePurchaseFailed,
                                      &PurchaseRecorder::HealthRefused};
  engine::Subscription speedBought_{*this, UpgradePurchaser::OnSpeedUpgradePurchaseSuccess,
                                    &PurchaseRecorder::SpeedBought};
  engine::Subscription attackBought_{*this, UpgradePurchaser::OnAttackUpgradePurchaseSuccess,
                                     &PurchaseRecorder::AttackBought};
  engine::Subscription upgraded_{*this, CharacterUpgrades::OnUpgrade, &PurchaseRecorder::Upgraded};
  engine::Subscription levelUnlocked_{*this, LevelUnlocker::OnLevelUnlock, &PurchaseRecorder::LevelUnlocked};
};

class PurchasingTest : public GameTest {
 protected:
  // The members below are already built when this body runs, so the recorder exists and can be
  // handed the data.
  PurchasingTest() {
    recorder.economy = economy;
    recorder.characters = characters;
  }

  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }
  // What the player asked for and did not get: information, not a fault.
  std::vector<std::string> refusals() const { return log.texts(engine::Log::Level::Info); }
  const Upgrade& health() const { return characters->Characters()[0].upgrades[0]; }

  // The worked example: health 100 of 200 in three steps at 50, each step 25 dearer, on Rex, whom
  // the player owns; Nova is still locked.
  std::shared_ptr<CharacterData> characters = MakeCharacterData({
      MakeCharacter("Rex", 100, false,
                    {{UpgradeType::Health, 100, 200, 3, 0, 50, 25},
                     {UpgradeType::Speed, 10, 11, 4, 0, 10, 0},
                     {UpgradeType::Attack, 5, 9, 2, 0, 30, 5}}),
      MakeCharacter("Nova", 0, true, {{UpgradeType::Speed, 1, 2, 1}}),
  });
  // Order matters in these members: the purchasers below are constructed from both pointers and
  // would get null ones if they were declared first.
  std::shared_ptr<EconomyData> economy = std::make_shared<EconomyData>();
  PurchaseRecorder& recorder = world().CreateObject("Recorder").AddComponent<PurchaseRecorder>();
  CharacterPurchaser characterPurchaser{economy, characters};
  UpgradePurchaser upgradePurchaser{economy, characters};
};

TEST_F(PurchasingTest, TheWorkedUpgradeExampleStepByStep) {
  CharacterUpgrades upgrades(characters);
  economy->SetMoney(1000);
  struct Step {
    int32_t value, bought, price, money;
  };
  // A step is (200 - 100) / 3 = 33 in whole numbers, giving 133 and 166, and the last one goes to
  // the maximum of 200, not 199. The prices paid are 50, 75 and 100, so 1000 falls to 950, 875 and
  // 775.
  for (const Step& step : {Step{133, 1, 75, 950}, Step{166, 2, 100, 875}, Step{200, 3, 125, 775}}) {
    ASSERT_TRUE(upgrades.CanUpgradeShowingCharacterHealth());
    upgradePurchaser.PurchaseShowingCharacterHealth();
    EXPECT_EQ(health().currentValue(), step.value);
    EXPECT_EQ(health().currentUpgrade(), step.bought);
    EXPECT_EQ(health().price(), step.price);
    EXPECT_EQ(economy->GetMoney(), step.money);
  }
  EXPECT_FALSE(upgrades.CanUpgradeShowingCharacterHealth());
  // Emptied so that the checks below see only the refused fourth purchase.
  recorder.heard.clear();
  log.Clear();

  upgradePurchaser.PurchaseShowingCharacterHealth();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Upgrade not availableHealth"});
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(recorder.heard.empty()) << "no event";
  EXPECT_EQ(economy->GetMoney(), 775) << "no money taken";
  EXPECT_EQ(health().currentValue(), 200);
}

TEST_F(PurchasingTest, APurchaseLogsItsWalkOverTheUpgrades) {
  CharacterUpgrades upgrades(characters);
  economy->SetMoney(1000);
  upgradePurchaser.PurchaseShowingCharacterHealth();
  // The number after "Character:" is the place in the upgrade list, with health at 0.
  // "UpgradeHealth" comes from the applier in the middle of the purchaser's walk, which shows that
  // the event is delivered at once and that the walk goes on to the end after a match.
  EXPECT_EQ(log.texts(engine::Log::Level::Debug),
            (std::vector<std::string>{"PurchaseShowingCharacterHealth", "Character: 0", "Upgrade Health",
                                      "Purchase", "UpgradeHealth", "Character: 1", "Character: 2"}));
  log.Clear();
  upgradePurchaser.PurchaseShowingCharacterAttack();
  // Attack is the third upgrade, so its match follows all three places. Unlike health, it logs no
  // line on entry and none from the applier.
  EXPECT_EQ(log.texts(engine::Log::Level::Debug),
            (std::vector<std::string>{"Character: 0", "Character: 1", "Character: 2", "Upgrade Attack",
                                      "Purchase"}));
}

TEST_F(PurchasingTest, TheRemainderOfAStepIsCarriedToTheLast) {
  CharacterUpgrades upgrades(characters);
  economy->SetMoney(1000);
  std::vector<int32_t> speeds;
  for (int i = 0; i < 4; ++i) {
    upgradePurchaser.PurchaseShowingCharacterSpeed();
    speeds.push_back(characters->ShowingCharaterSpeed());
  }
  // A step is (11 - 10) / 4 = 0 in whole numbers, so three purchases raise only the count, and the
  // fourth, being the last, sets the maximum of 11.
  EXPECT_EQ(speeds, (std::vector<int32_t>{10, 10, 10, 11}));
  EXPECT_FALSE(upgrades.CanUpgradeShowingCharacterSpeed());
}

TEST_F(PurchasingTest,
       MoneyGoesBeforeTheSuccessEventAndADisplayOfBothEventsRedrawsTwiceTheSecondWithTheStep) {
  economy->SetMoney(1000);
  CharacterUpgrades upgrades(characters);  // listens after the recorder
  upgradePurchaser.PurchaseShowingCharacterHealth();
  // The recorder subscribed first, so it hears the success with 1000 - 50 = 950 left and health
  // still at 100. The applier then adds 33 and publishes Upgrade, heard at 133. A listener that
  // needs the new value has to wait for the second event.
  EXPECT_EQ(recorder.heard,
            (std::vector<std::string>{"HealthSuccess money=950 health=100", "Upgrade money=950 health=133"}));
}

TEST_F(PurchasingTest, AnUpgradeTooDearPublishesItsFailureAndChangesNothing) {
  CharacterUpgrades upgrades(characters);
  // One short of the price of 50. The applier is present, so an unchanged count shows that a
  // failure gives it nothing to do.
  economy->SetMoney(49);
  upgradePurchaser.PurchaseShowingCharacterHealth();
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"HealthFailed money=49 health=100"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(health().currentUpgrade(), 0);
}

TEST_F(PurchasingTest, ACharacterWithoutTheTypeIsWalkedAndNothingElse) {
  CharacterUpgrades upgrades(characters);
  economy->SetMoney(1000);
  // Nova has to be unlocked here, or the purchase would be refused for the lock before any upgrade
  // is looked at.
  characters->Characters()[1].SetIsLocked(false);
  characters->SetShowingCharacterIndex(1);
  upgradePurchaser.PurchaseShowingCharacterHealth();
  // Her only upgrade is speed, so the walk visits place 0, finds no match and ends without an
  // event, a charge or a refusal.
  EXPECT_EQ(log.texts(engine::Log::Level::Debug),
            (std::vector<std::string>{"PurchaseShowingCharacterHealth", "Character: 0"}));
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(economy->GetMoney(), 1000);
}

TEST_F(PurchasingTest, ACharacterCostsExactlyItsPrice) {
  // The fixture gives Rex to the player, and an owned character is refused before money matters,
  // so he is locked for this test.
  characters->Characters()[0].SetIsLocked(true);
  economy->SetMoney(99);
  characterPurchaser.PurchaseShowingCharacter();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Not enough money"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"CharacterFailed money=99 health=100"});
  EXPECT_TRUE(characters->isShowingCharacterLocked());

  // Exactly the price is enough and leaves 0, while 99 was refused above: the comparison is "at
  // least".
  economy->SetMoney(100);
  recorder.heard.clear();
  characterPurchaser.PurchaseShowingCharacter();
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"CharacterSuccess money=0 health=100"});
  EXPECT_FALSE(characters->Characters()[0].isLocked());
}

TEST_F(PurchasingTest, AFreeCharacterIsBoughtWithNoMoney) {
  characters->SetShowingCharacterIndex(1);
  // The money was never set and stands at 0, which covers Nova's price of 0.
  characterPurchaser.PurchaseShowingCharacter();
  EXPECT_FALSE(characters->Characters()[1].isLocked());
  EXPECT_EQ(economy->GetMoney(), 0);
  EXPECT_EQ(recorder.heard.size(), 1u);
}

TEST_F(PurchasingTest, AnUnlockedCharacterIsNotSoldAgain) {
  economy->SetMoney(500);
  // 500 would pay for Rex, so the refusal comes from his being unlocked, and it publishes neither
  // success nor failure.
  characterPurchaser.PurchaseShowingCharacter();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Character already unlocked: Rex"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(economy->GetMoney(), 500);
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(PurchasingTest, NoStepOfALockedCharacterIsSold) {
  CharacterUpgrades upgrades(characters);
  // There is money enough for the step, so the lock alone is what stops it.
  economy->SetMoney(1000);
  characters->SetShowingCharacterIndex(1);
  upgradePurchaser.PurchaseShowingCharacterSpeed();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Character locked: Nova"});
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(recorder.heard.empty()) << "no event";
  EXPECT_EQ(economy->GetMoney(), 1000);
  EXPECT_EQ(characters->ShowingCharacterCurrentSpeedUpgrade(), 0);
}

TEST_F(PurchasingTest, ACursorNamingNoCharacterBuysNothing) {
  CharacterUpgrades upgrades(characters);
  economy->SetMoney(5000);
  characters->SetShowingCharacterIndex(-1);
  characterPurchaser.PurchaseShowingCharacter();
  upgradePurchaser.PurchaseShowingCharacterHealth();
  // The applier is also called directly, since the purchaser above publishes nothing that would
  // reach it.
  upgrades.UpgradeShowingCharacterHealth();
  EXPECT_EQ(economy->GetMoney(), 5000);
  EXPECT_TRUE(recorder.heard.empty());
  // How many errors are logged is left open; each one that is has to carry this text.
  for (const std::string& error : errors())
    EXPECT_EQ(error, "Character index not found");
}

TEST_F(PurchasingTest, AStepWhenFullIsRefusedWithItsMessage) {
  CharacterUpgrades upgrades(characters);
  characters->SetShowingCharacterIndex(1);
  // Nova's speed has one step in total, so a count of 1 makes it full.
  characters->SetShowingCharacterCurrentSpeedUpgrade(1);
  // Called without the purchaser, so the applier's own limit is tested and not the check made
  // before a sale.
  upgrades.UpgradeShowingCharacterSpeed();
  upgrades.UpgradeShowingCharacterAttack();
  // An upgrade the character does not have ends in the same "full" refusal as one that is used up;
  // only the errors below tell the two apart.
  EXPECT_EQ(refusals(), (std::vector<std::string>{"Speed upgrades are full.", "Attack upgrades are full."}));
  // Nova has no attack to read: that is a fault of the data, not of the player's asking.
  EXPECT_EQ(errors(), (std::vector<std::string>{"Character index not found", "Character index not found"}));
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(PurchasingTest, StepsAndPricesStopAtThe32BitLimits) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  // The range from the lowest to the highest 32-bit value is 4294967295, which does not fit in 32
  // bits, and the single step has to cover all of it. The next price would be kTop - 10 + 100,
  // also too large, and must stay at kTop instead of wrapping to a negative number.
  auto extreme = MakeCharacterData({MakeCharacter(
      "Edge", 0, false,
      {{UpgradeType::Health, std::numeric_limits<int32_t>::min(), kTop, 1, 0, kTop - 10, 100}})});
  CharacterUpgrades upgrades(extreme);
  upgrades.UpgradeShowingCharacterHealth();
  EXPECT_EQ(extreme->ShowingCharacterHealth(), kTop);
  EXPECT_EQ(extreme->ShowingCharacterHealthUpgradePrice(), kTop);
}

TEST_F(PurchasingTest, EachListeningApplierAppliesOneStepUntilItsDisableStep) {
  economy->SetMoney(1000);
  // Held by pointer so that it can be destroyed in the middle of the test.
  auto first = std::make_unique<CharacterUpgrades>(characters);
  first->OnDisable();
  CharacterUpgrades second(characters);
  upgradePurchaser.PurchaseShowingCharacterHealth();
  // One purchase gives one step because the first applier no longer listens; with both listening
  // the count would be 2 for a single payment.
  EXPECT_EQ(health().currentUpgrade(), 1);
  first.reset();  // a second disable step, by destruction, is harmless
  upgradePurchaser.PurchaseShowingCharacterHealth();
  EXPECT_EQ(health().currentUpgrade(), 2);
}

TEST_F(PurchasingTest, UnlockingStopsAtTheLastLevelAndStillAnnouncesIt) {
  auto levels = MakeLevelData({"Desert", "Harbour"});
  LevelUnlocker unlocker(levels);
  // The cursor is at 0, so index 1 is unlocked and the selected level itself keeps its lock.
  unlocker.UnlockNextLevel();
  EXPECT_FALSE(levels->levels[1].isLocked());
  EXPECT_TRUE(levels->levels[0].isLocked());
  levels->SetSelectedLevelIndex(1);
  recorder.heard.clear();
  // Locked again because the call above opened it. With the cursor on the last level the next one
  // is that level itself, so it has to be open once more afterwards.
  levels->levels[1].SetIsLocked(true);
  unlocker.UnlockNextLevel();
  EXPECT_FALSE(levels->levels[1].isLocked());
  EXPECT_EQ(recorder.heard.size(), 1u);

  auto none = MakeLevelData({});
  LevelUnlocker nothing(none);
  recorder.heard.clear();
  // With no level in the list there is nothing to write, and the event is left out as well, unlike
  // at the last level.
  nothing.UnlockNextLevel();
  EXPECT_TRUE(recorder.heard.empty()) << "nothing to unlock, nothing announced";
}

TEST_F(PurchasingTest, AWonSceneUnlocksItsLevelAndTheNextWhereverTheCursorIs) {
  struct Case {
    const char* scene;
    std::vector<bool> lockedAfter;  // levels 0 to 2
    bool unlocked;
  };
  const Case cases[] = {
      {"a", {false, false, true}, true},
      {"b", {true, false, false}, true},
      {"c", {true, true, false}, true},  // the last: nothing after it
      {"ChallengeMode", {true, true, true}, false},
      {"", {true, true, true}, false},
  };
  for (const Case& c : cases) {
    auto levels = MakeLevelData({"Desert", "Harbour", "Foundry"});
    levels->levels[0].sceneName = "a";
    levels->levels[1].sceneName = "b";
    levels->levels[2].sceneName = "c";
    // A new list is not enough for a clean start: locks are stored under the level's name, and
    // every case uses the same three names, so the unlocks of the case before would still be
    // there.
    for (Level& level : levels->levels)
      level.SetIsLocked(true);
    // The cursor stands on the last level throughout, so cases "a" and "b" can only come out right
    // if the level is found by its scene name.
    levels->SetSelectedLevelIndex(2);
    recorder.heard.clear();
    EXPECT_EQ(LevelUnlocker(levels).UnlockAfterWin(c.scene), c.unlocked) << c.scene;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(levels->levels[i].isLocked(), c.lockedAfter[i]) << c.scene << " level " << i;
    // One event covers the whole win, even when two levels were unlocked by it, and a scene that
    // belongs to no level publishes none.
    EXPECT_EQ(recorder.heard.size(), c.unlocked ? 1u : 0u) << c.scene;
    EXPECT_EQ(levels->SelectedLevelIndex(), 2) << "the cursor stays";
  }
}

}  // namespace
