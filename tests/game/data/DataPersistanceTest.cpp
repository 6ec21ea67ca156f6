/*
 * Checks how progress travels between the preference store and the character, level and economy
 * data. The fixture writes small data files; creating the persistence component then either stores
 * their defaults, when the store is fresh, or loads what the store holds. After that, purchases,
 * upgrade steps and level unlocks raise events on which the component saves its groups of keys.
 * The tests compare the raw keys with the objects in memory, so the spelling of a key and the
 * meaning of its value are part of what is checked.
 */
#include <gtest/gtest.h>

#include "engine/platform/Preferences.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/CharacterPurchaser.hpp"
#include "game/ThisGame/data/CharacterUpgrades.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/DefaultCharacterSettings.hpp"
#include "game/ThisGame/data/EconomyData.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/data/LevelUnlocker.hpp"
#include "game/ThisGame/data/UpgradePurchaser.hpp"
#include "game/ThisGame/shop/CharacterSelection.hpp"

namespace {

// Two levels and two characters (Rex unlocked by default, Nova locked), in a content folder of the
// test's own.
class DataPersistanceTest : public GameContentTest {
 protected:
  // The files are written in the constructor so that they exist before a test body first asks for
  // the data.
  DataPersistanceTest() {
    Write("Resources/Data/LevelData.json", R"({"type": "LevelData", "fields": {"levels": [
      {"levelName": "Desert", "sceneName": "1"}, {"levelName": "Harbour", "sceneName": "2"}]}})");
    Write("Resources/Data/EconomyData.json", R"({"type": "EconomyData", "fields": {"startingMoney": 150}})");
    // Nova's speed is meant for arithmetic by hand: from 5 to 9 in two steps is (9 - 5) / 2 = 2 a
    // step, and the price goes from 70 to 80 after the first.
    Write("Resources/Data/CharacterData.json", R"({"type": "CharacterData", "fields": {"characters": [
      {"name": "Rex", "price": 0, "defaultLockedStatus": false, "upgrades": [
        {"type": "Health", "defaultCurrentValue": 100, "maxValue": 200, "totalUpgrades": 4,
         "defaultCurrentUpgrade": 1, "defaultPrice": 50, "priceIncrement": 25}]},
      {"name": "Nova", "price": 300, "defaultLockedStatus": true, "upgrades": [
        {"type": "Speed", "defaultCurrentValue": 5, "maxValue": 9, "totalUpgrades": 2,
         "defaultCurrentUpgrade": 0, "defaultPrice": 70, "priceIncrement": 10}]}]}})");
  }

  engine::Preferences& store() { return world().Get<engine::Preferences>(); }
  // The tests read the store right after this call without a Tick, so the start-up work has to be
  // done by the time AddComponent returns.
  DataPersistance& CreatePersistence(const char* name = "DataPersistance") {
    return world().CreateObject(name).AddComponent<DataPersistance>();
  }
  std::shared_ptr<CharacterData> characters() { return DataHolder::GetCharacterData(); }
  std::shared_ptr<LevelData> levels() { return DataHolder::GetLevelData(); }
  // The fallback of -1 tells a missing key from a stored 0, which means locked.
  int Stored(const char* key) { return store().GetInt(key, -1); }
};

TEST_F(DataPersistanceTest, TheFirstStartUpStoresASnapshotOfTheDefaults) {
  CreatePersistence();
  EXPECT_EQ(Stored("Desert000"), 0);
  EXPECT_EQ(Stored("Harbour000"), 0);
  EXPECT_EQ(Stored("SettingDataForTheFirstTime"), 1);
  // The stored number is the reverse of the authored lock: Rex is not locked and gets 1, Nova is
  // locked and gets 0.
  EXPECT_EQ(Stored("Rex000"), 1);
  EXPECT_EQ(Stored("Nova000"), 0);
  // An upgrade has three keys made of its type, the character's name and a suffix: 000 for the
  // value, 111 for the steps bought, 222 for the price of the next one.
  EXPECT_EQ(Stored("HealthRex000"), 100);
  EXPECT_EQ(Stored("HealthRex111"), 1);
  EXPECT_EQ(Stored("HealthRex222"), 50);
  EXPECT_EQ(Stored("SpeedNova000"), 5);
  EXPECT_EQ(Stored("SpeedNova111"), 0);
  EXPECT_EQ(Stored("SpeedNova222"), 70);
  EXPECT_EQ(Stored("DCS111"), 1);
  EXPECT_EQ(Stored("M000"), 150) << "the starting money is granted";
  EXPECT_EQ(Stored("IM00"), 1);
  EXPECT_FALSE(store().HasKey("L222Desert")) << "live level locks are not defaulted";
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

TEST_F(DataPersistanceTest, ALaterStartUpRestoresTheStoreAndTheSnapshotWinsOverTheLiveLevelKey) {
  // These are the flags a first start leaves at 1. With them set beforehand nothing is defaulted
  // and the 40 below gets no starting money added.
  store().SetInt("SettingDataForTheFirstTime", 1);
  store().SetInt("DCS111", 1);
  store().SetInt("IM00", 1);
  store().SetInt("M000", 40);
  // The live key says unlocked and the snapshot key below says locked, so the outcome shows which
  // of them counts.
  store().SetInt("L222Desert", 1);
  store().SetInt("Desert000", 0);
  // Harbour's 3 and Nova's 7 stand for unlocked just as 1 would, and the live key written from the
  // 3 comes out as a plain 1.
  store().SetInt("Harbour000", 3);
  store().SetInt("Rex000", 0);
  store().SetInt("Nova000", 7);
  store().SetInt("HealthRex000", 133);
  store().SetInt("HealthRex111", 2);
  store().SetInt("HealthRex222", 75);
  CreatePersistence();

  EXPECT_TRUE(levels()->levels[0].isLocked());
  EXPECT_EQ(Stored("L222Desert"), 0) << "the live key is rewritten from the snapshot";
  EXPECT_FALSE(levels()->levels[1].isLocked());
  EXPECT_EQ(Stored("L222Harbour"), 1);
  EXPECT_TRUE(characters()->Characters()[0].isLocked());
  EXPECT_FALSE(characters()->Characters()[1].isLocked()) << "any non-zero value is unlocked";
  const Upgrade& health = characters()->Characters()[0].upgrades[0];
  EXPECT_EQ(health.currentValue(), 133);
  EXPECT_EQ(health.currentUpgrade(), 2);
  EXPECT_EQ(health.price(), 75);
  const Upgrade& speed = characters()->Characters()[1].upgrades[0];
  EXPECT_EQ(speed.currentValue(), 0) << "missing keys load as 0";
  EXPECT_EQ(speed.maxValue, 9) << "authored values are untouched";
  EXPECT_EQ(Stored("M000"), 40) << "no second grant";
}

TEST_F(DataPersistanceTest, EachGroupIsSavedOnTheEventThatChangesIt) {
  CreatePersistence();
  auto economy = DataHolder::GetEconomyData();
  economy->SetMoney(1000);
  // A wrong value planted on a character that is not being bought; it turns back to 1 only if the
  // save covers the whole group.
  store().SetInt("Rex000", 5);

  characters()->SetShowingCharacterIndex(1);
  CharacterPurchaser(economy, characters()).PurchaseShowingCharacter();
  EXPECT_EQ(Stored("Nova000"), 1);
  EXPECT_EQ(Stored("Rex000"), 1) << "every character's lock is rewritten";

  // This object has to exist before the purchase: it listens for the purchaser's success event and
  // applies the step, while the purchaser itself only takes the money.
  CharacterUpgrades upgrades(characters());
  UpgradePurchaser(economy, characters()).PurchaseShowingCharacterSpeed();
  // One step on from the defaults: 5 + 2 = 7, one bought, and 70 + 10 = 80 for the next.
  EXPECT_EQ(Stored("SpeedNova000"), 7);
  EXPECT_EQ(Stored("SpeedNova111"), 1);
  EXPECT_EQ(Stored("SpeedNova222"), 80);

  // The level cursor still stands on Desert, so the next level is Harbour.
  LevelUnlocker(levels()).UnlockNextLevel();
  EXPECT_EQ(Stored("Harbour000"), 1);
  EXPECT_EQ(Stored("L222Harbour"), 1);
}

TEST_F(DataPersistanceTest, NothingIsSavedWhileItIsDisabled) {
  DataPersistance& persistence = CreatePersistence();
  persistence.SetEnabled(false);
  LevelUnlocker(levels()).UnlockNextLevel();
  EXPECT_EQ(Stored("Harbour000"), 0);
  persistence.SetEnabled(true);
  // The cursor has not moved, so this unlocks Harbour a second time; the repeated event is what
  // brings the save the disabled component missed.
  LevelUnlocker(levels()).UnlockNextLevel();
  EXPECT_EQ(Stored("Harbour000"), 1);
}

TEST_F(DataPersistanceTest, ADuplicateRemovesItselfYetReloadsTheStoredValues) {
  DataPersistance& first = CreatePersistence();
  characters()->Characters()[0].upgrades[0].SetCurrentValue(999);  // in memory only
  // Changed in the store behind the first manager's back, so that only a fresh load can bring it
  // into memory.
  store().SetInt("Nova000", 1);

  engine::SceneObject& other = world().CreateObject("Another");
  // The returned reference is not kept, because the duplicate is already gone from its object when
  // the next line looks for it.
  other.AddComponent<DataPersistance>();
  EXPECT_EQ(other.GetComponent<DataPersistance>(), nullptr);
  EXPECT_EQ(&DataPersistance::Instance(), &first);
  EXPECT_EQ(characters()->Characters()[0].upgrades[0].currentValue(), 100);
  EXPECT_FALSE(characters()->Characters()[1].isLocked());

  LevelUnlocker(levels()).UnlockNextLevel();
  EXPECT_EQ(Stored("Harbour000"), 1) << "the first one still saves";
}

TEST_F(DataPersistanceTest, TheCharacterChosenIsStoredByNameAndComesBackWhileItIsUnlocked) {
  CreatePersistence();
  EXPECT_EQ(store().GetString("SC00"), "Rex") << "in the first snapshot";
  // Unlocked directly, without a purchase, because the selection below passes over a locked
  // character.
  characters()->Characters()[1].SetIsLocked(false);
  characters()->SetShowingCharacterIndex(1);
  CharacterSelection(characters()).SelectShowingCharacterIfUnlocked();
  EXPECT_EQ(store().GetString("SC00"), "Nova");

  struct Case {
    const char* stored;  // nullptr: no key
    bool novaLocked;
    int32_t selected;
    const char* warning;
  };
  // A stored name has to be both known and unlocked to be selected; otherwise the first character
  // is taken with a warning. A missing key also gives the first character, but silently, since no
  // choice was ever made.
  for (const Case& c : {
           Case{"Nova", false, 1, nullptr},
           Case{"Nova", true, 0, "The character chosen for play, 'Nova', is locked; Rex plays instead"},
           Case{"Ghost", false, 0,
                "The character chosen for play, 'Ghost', is not in the game; Rex plays instead"},
           Case{"", false, 0, "The character chosen for play, '', is not in the game; Rex plays instead"},
           Case{nullptr, false, 0, nullptr},
       }) {
    SCOPED_TRACE(c.stored != nullptr ? c.stored : "no key");
    if (c.stored != nullptr) {
      store().SetString("SC00", c.stored);
    } else {
      store().DeleteKey("SC00");
    }
    // The lock goes into the store and not into memory, because the load below overwrites the one
    // in memory.
    store().SetInt("Nova000", c.novaLocked ? 0 : 1);
    // Starting from Nova's index makes an expected 0 meaningful: the load has to set it, as it
    // cannot be left over.
    characters()->SetSelectedCharacterIndex(1);
    log.Clear();
    CreatePersistence("Restarted");  // a duplicate loads the store again, as a new run's manager does
    EXPECT_EQ(characters()->SelectedCharacterIndex(), c.selected);
    EXPECT_EQ(log.texts(engine::Log::Level::Warning),
              c.warning != nullptr ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
  }
}

TEST_F(DataPersistanceTest, TheDefaultSettingsMarkThemselvesAppliedWhenAsked) {
  auto data = characters();
  DefaultCharacterSettings settings(data);
  // No persistence component exists in this test, so both the values and the flag come from this
  // call.
  settings.SetInitialSettings();
  EXPECT_EQ(data->Characters()[0].upgrades[0].currentValue(), 100);
  EXPECT_EQ(Stored("DCS111"), 1);
  data->Characters()[0].upgrades[0].SetCurrentValue(5);
  // The flag is set by now, so the second call leaves the 5 alone. SetDefaultSettings further down
  // takes no notice of the flag and puts 100 back.
  settings.SetInitialSettings();
  EXPECT_EQ(data->Characters()[0].upgrades[0].currentValue(), 5);
  EXPECT_TRUE(settings.AlreadySet());
  settings.SetDefaultSettings();
  EXPECT_EQ(data->Characters()[0].upgrades[0].currentValue(), 100);
  EXPECT_TRUE(data->Characters()[1].isLocked());
}

}  // namespace
