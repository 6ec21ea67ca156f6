/*
 * Opens the shop menu in a world, works it by button or key, and checks both what the screen shows
 * and what the character and economy data hold. The data handles are taken when the fixture is
 * built, but OpenShop has to run before any helper that reads the screen, because it fills the
 * pointer they search from. A press includes one frame, so its effect can be read straight after.
 * Refused requests are read from the information log and faults from the error log, which lets a
 * test tell the two apart.
 */
#include <gtest/gtest.h>

#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/shop/CharacterAttributesDisplay.hpp"
#include "game/ThisGame/shop/CharacterDisplay.hpp"
#include "game/data/MenuScene.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

using menuscene::Child;

constexpr const char* kShopScene = R"({"objects": [
  {"template": "Templates/Menu/DataPersistance"},
  {"template": "Templates/Menu/Shop"}
]})";

// The shipped shop over the shipped characters: Rex (free, unlocked), Nova (1000), Brute, Viper.
class ShopScreenTest : public GameTest {
 protected:
  // The scene lists the data object first and the shop second, so the shop is entry 1; swapping
  // the templates would point every helper at the wrong object. The tick gives the screen its
  // first frame before anything is read.
  void OpenShop() {
    shop = menuscene::BuildMenu(world(), kShopScene).at(1);
    Tick();
  }
  // A tap waits for the next frame to act, so without the tick a test would still read the old
  // screen.
  void Press(const char* button) {
    input.Tap(button);
    Tick();
  }

  engine::SceneObject& Part(const std::string& path) {
    engine::SceneObject* found = Child(*shop, path);
    EXPECT_NE(found, nullptr) << path;
    // The failed expectation does not end the test, so the shop root stands in for a missing part
    // and the reference stays bound to a real object.
    return found != nullptr ? *found : *shop;
  }
  std::string TextOf(const std::string& path) { return Part(path).GetComponent<engine::Text>()->text(); }
  bool Shown(const std::string& path) { return Part(path).activeSelf(); }
  engine::Slider& Bar(const std::string& attribute) {
    return *Part(attribute + "/Bar").GetComponent<engine::Slider>();
  }
  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }
  // What the player asked for and did not get: information lines, not faults.
  std::vector<std::string> refusals() const { return log.texts(engine::Log::Level::Info); }

  // What the screen shows of an attribute: value, bar value / maximum, price (or "hidden"), button.
  std::string Attribute(const std::string& name) {
    // The casts drop decimals, so a bar at 99.9 would read as 99. Rex's untouched health comes out
    // as "100 100/200 30 button", Nova's while locked as "80 80/180 hidden no-button".
    const engine::Slider& bar = Bar(name);
    return TextOf(name + "/Value") + " " + std::to_string(static_cast<int>(bar.value())) + "/" +
           std::to_string(static_cast<int>(bar.maxValue())) + " " +
           (Shown(name + "/Price") ? TextOf(name + "/Price") : std::string("hidden")) + " " +
           (Shown(name + "/Upgrade" + name) ? "button" : "no-button");
  }
  std::vector<std::string> ModelsShown() {
    std::vector<std::string> shown;
    // Walks the models in the order they were made and passes over empty entries, so two active at
    // once would show up as two names.
    for (const auto& model : shop->GetComponentInChildren<CharacterDisplay>()->createdCharacters) {
      if (model && model->activeSelf()) shown.push_back(model->name());
    }
    return shown;
  }

  // The same shared data the shop works on: a change made here reaches the screen, and a purchase
  // on the screen can be read back here.
  std::shared_ptr<CharacterData> characters = DataHolder::GetCharacterData();
  std::shared_ptr<EconomyData> economy = DataHolder::GetEconomyData();
  touch::ScriptedInput input{world()};
  // Null until OpenShop has run, and replaced each time it runs again.
  engine::SceneObject* shop = nullptr;
};

TEST_F(ShopScreenTest, OpensOnTheFirstCharacterWithTheStartingMoney) {
  OpenShop();
  EXPECT_EQ(TextOf("Name"), "Rex");
  EXPECT_EQ(TextOf("Price"), "") << "unlocked: no price";
  EXPECT_EQ(TextOf("Money"), "150");
  EXPECT_TRUE(Shown("SelectCharacter"));
  EXPECT_FALSE(Shown("UnlockCharacter"));
  EXPECT_EQ(Attribute("Health"), "100 100/200 30 button");
  EXPECT_EQ(Attribute("Speed"), "5 5/10 20 button");
  EXPECT_EQ(Attribute("Attack"), "10 10/30 40 button");
  // All four models exist from the opening on; only the one being shown is active.
  EXPECT_EQ(shop->GetComponentInChildren<CharacterDisplay>()->createdCharacters.size(), 4u);
  EXPECT_EQ(ModelsShown(), std::vector<std::string>{"Rex Model"});
  EXPECT_EQ(Part("Models/Rex Model").parent(), &Part("Models")) << "under the display's parent";
  EXPECT_TRUE(errors().empty());
}

TEST_F(ShopScreenTest, BrowsingShowsALockedCharacterWithItsPriceAndWithoutUpgrades) {
  OpenShop();
  Press("NextCharacter");
  EXPECT_EQ(characters->ShowingCharacterIndex(), 1);
  EXPECT_EQ(TextOf("Name"), "Nova");
  EXPECT_EQ(TextOf("Price"), "1000");
  EXPECT_FALSE(Shown("SelectCharacter"));
  EXPECT_TRUE(Shown("UnlockCharacter"));
  EXPECT_EQ(Attribute("Health"), "80 80/180 hidden no-button");
  EXPECT_EQ(ModelsShown(), std::vector<std::string>{"Nova Model"});

  // From index 1 two steps back go to 0 and then round to 3, the last of the four.
  Press("PreviousCharacter");
  Press("PreviousCharacter");
  EXPECT_EQ(characters->ShowingCharacterIndex(), 3) << "wraps round to the last";
  EXPECT_EQ(TextOf("Name"), "Viper");
  EXPECT_EQ(ModelsShown(), std::vector<std::string>{"Viper Model"});
}

TEST_F(ShopScreenTest, ALockedCharacterCannotBeSelected) {
  OpenShop();
  Press("NextCharacter");
  // The button is hidden for a locked character, but the tap goes by the input's name and still
  // arrives, so the refusal has to come from the action itself.
  Press("SelectCharacter");
  EXPECT_EQ(refusals(), std::vector<std::string>{"Cant select this character."});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(characters->SelectedCharacterIndex(), 0);
}

TEST_F(ShopScreenTest, BuyingShowsTheReducedMoneyAndTheUpgradesOfTheCharacter) {
  OpenShop();
  Press("NextCharacter");
  // The starting 150 does not cover the price of 1000, so the first attempt must leave Nova
  // locked.
  Press("UnlockCharacter");
  EXPECT_EQ(refusals(), std::vector<std::string>{"Not enough money"});
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(Shown("UnlockCharacter"));

  economy->AddMoney(1500);  // as a rewarded ad pays
  // Read without a tick in between: the money text has to follow the change within the call, not
  // in the next frame. The sum is 150 + 1500 = 1650, and the purchase below leaves 650.
  EXPECT_EQ(TextOf("Money"), "1650") << "shows at once";
  Press("UnlockCharacter");
  EXPECT_EQ(TextOf("Money"), "650");
  EXPECT_EQ(TextOf("Price"), "");
  EXPECT_FALSE(Shown("UnlockCharacter"));
  EXPECT_TRUE(Shown("SelectCharacter"));
  EXPECT_EQ(Attribute("Health"), "80 80/180 30 button");

  Press("SelectCharacter");
  EXPECT_EQ(characters->SelectedCharacterIndex(), 1);
}

TEST_F(ShopScreenTest, AnUpgradeRedrawsItsAttributeAndTheMoney) {
  OpenShop();
  // Enough for one health step at 30 but not for a speed step at 20 afterwards: 40 - 30 leaves 10.
  // The health step also raises the value from 100 to 120 and the next price from 30 to 40.
  economy->SetMoney(40);
  Press("UpgradeHealth");
  EXPECT_EQ(Attribute("Health"), "120 120/200 40 button");
  EXPECT_EQ(Attribute("Speed"), "5 5/10 20 button") << "redrawn, unchanged";
  EXPECT_EQ(TextOf("Money"), "10");
  Press("UpgradeSpeed");
  EXPECT_EQ(Attribute("Speed"), "5 5/10 20 button") << "too dear";
  EXPECT_EQ(TextOf("Money"), "10");
}

// The keyboard reaches the shop's actions whether their buttons show or not: the purchase itself
// refuses what the screen would not offer.
TEST_F(ShopScreenTest, TheShopKeysBuyAndUpgradeOnlyWhatThePlayerMay) {
  OpenShop();
  economy->SetMoney(10000);
  PressKey("PageDown");
  ASSERT_EQ(TextOf("Name"), "Nova");
  // H, J and K ask for the three upgrades and Return for the selection. With 10000 in hand, money
  // cannot be the reason for a refusal, only the lock.
  for (const char* key : {"H", "J", "K", "Return"})
    PressKey(key);
  EXPECT_EQ(refusals(), (std::vector<std::string>{"Character locked: Nova", "Character locked: Nova",
                                                  "Character locked: Nova", "Cant select this character."}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(economy->GetMoney(), 10000);
  EXPECT_EQ(Attribute("Health"), "80 80/180 hidden no-button");
  EXPECT_EQ(Attribute("Speed") + " / " + Attribute("Attack"),
            "7 7/14 hidden no-button / 12 12/36 hidden no-button");
  EXPECT_EQ(characters->SelectedCharacterIndex(), 0);

  // Clears the four refusals above, so that the next comparison sees only what the U presses
  // bring.
  log.Clear();
  // The first press buys for 1000, the second must be refused without paying again: 10000 goes to
  // 9000, not 8000.
  PressKey("U");
  PressKey("U");
  EXPECT_EQ(refusals(), std::vector<std::string>{"Character already unlocked: Nova"});
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(economy->GetMoney(), 9000) << "bought once";
  // The first health step costs Nova 30, so 9000 becomes 8970, and moves her health from 80 to 96.
  PressKey("H");
  PressKey("Return");
  EXPECT_EQ(Attribute("Health"), "96 96/180 40 button");
  EXPECT_EQ(economy->GetMoney(), 8970);
  EXPECT_EQ(characters->SelectedCharacterIndex(), 1);
}

TEST_F(ShopScreenTest, ButtonsGoingDownTogetherActInTheirOrder) {
  OpenShop();
  input.Tap("NextCharacter");
  // Both taps wait for the same frame. Handled the other way round, the unlock would meet Rex, who
  // is already unlocked, and Nova would stay locked. The money added next makes 1150, enough for
  // her 1000.
  input.Tap("UnlockCharacter");
  economy->AddMoney(1000);
  Tick();
  EXPECT_FALSE(characters->Characters()[1].isLocked()) << "moved on first, then bought the one shown";
}

TEST_F(ShopScreenTest, AShopLeftAndEnteredAgainAppliesOneStepPerPurchase) {
  OpenShop();
  // The character data outlives the shop. Were the first shop still answering, one press would
  // step the upgrade twice, and the 150 at hand would even pay for both: 30 + 40 = 70.
  engine::Destroy(*shop);
  Tick();
  OpenShop();
  Press("UpgradeHealth");
  const Upgrade& health = characters->Characters()[0].upgrades[0];
  EXPECT_EQ(health.currentUpgrade(), 1);
  EXPECT_EQ(health.currentValue(), 120);
  EXPECT_EQ(health.price(), 40);
}

TEST_F(ShopScreenTest, ACharacterWithoutASelectionTemplateGetsNoModel) {
  // Has to come before the shop opens, since the models are made at the opening. The other three
  // characters still get theirs.
  characters->characters[1].SelectionPrefab = engine::TemplateRef();
  OpenShop();
  EXPECT_EQ(errors(),
            std::vector<std::string>{"Selection Prefab is unassigned on Character 1 in CharacterData."});
  EXPECT_EQ(shop->GetComponentInChildren<CharacterDisplay>()->createdCharacters.size(), 3u);
}

TEST_F(ShopScreenTest, AnAttributeDisplayWithOnlyABarShowsTheBar) {
  OpenShop();
  // A display outside the shop's own tree with nothing but its bar assigned. It must pass over the
  // missing texts and button without an error or a warning, and still show Rex's attack, 10 of 30.
  engine::SceneObject& panel = world().CreateObject("Panel");
  auto& bar = world().CreateObject("Bar", &panel).AddComponent<engine::Slider>();
  auto& display = panel.AddComponent<CharacterAttributesDisplay>();
  display.upgradeType = UpgradeType::Attack;
  display.valueBar = bar;
  Tick();
  EXPECT_EQ(bar.maxValue(), 30.0f);
  EXPECT_EQ(bar.value(), 10.0f);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
  EXPECT_EQ(log.Count(engine::Log::Level::Warning), 0u);
}

}  // namespace
