/*
 * Checks how character data is browsed, read, written and reset, mostly on small records built in
 * code and at the end on the shipped asset. Two cursors, showing and selected, pick the character
 * that a property works on, and an upgrade type and a kind of value then pick the number. Distinct
 * numbers are used throughout, so a property that reaches the wrong slot gives itself away. Failed
 * lookups are followed through the error log, which the tests clear between steps to tie each
 * message to one call. The last part of the path is the preferences store, where the key "DCS111"
 * records that defaults were applied.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/platform/Preferences.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/data/DataFixtures.hpp"
#include "support/CaseName.hpp"

namespace {

using namespace datafixtures;

class CharacterDataTest : public GameTest {
 protected:
  engine::Preferences& store() { return world().Get<engine::Preferences>(); }
  std::vector<std::string> errors() const { return log.texts(engine::Log::Level::Error); }
};

// One position in a list of `count` characters, with the neighbours expected on either side.
// PrintTo makes gtest report a failing case by its name.
struct BrowseCase {
  const char* name;
  int count;
  int showing;
  int next;
  int previous;
  friend void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }
};

class CharacterBrowseTest : public CharacterDataTest, public testing::WithParamInterface<BrowseCase> {};

// The characters are called C0, C1 and so on after their index, so comparing names proves that the
// neighbour's record, not just its index, is the right one. The cursor is read again at the end
// because looking at neighbours must not move it.
TEST_P(CharacterBrowseTest, NeighboursWrapRoundWithoutMovingTheCursor) {
  std::vector<Character> characters;
  for (int i = 0; i < GetParam().count; ++i)
    characters.push_back(MakeCharacter("C" + std::to_string(i), i, false));
  auto data = MakeCharacterData(characters);
  data->SetShowingCharacterIndex(GetParam().showing);
  EXPECT_EQ(data->NextCharacterIndex(), GetParam().next);
  EXPECT_EQ(data->PreviousCharacterIndex(), GetParam().previous);
  EXPECT_EQ(data->NextCharacter().name, "C" + std::to_string(GetParam().next));
  EXPECT_EQ(data->PreviousCharacter().name, "C" + std::to_string(GetParam().previous));
  EXPECT_EQ(data->ShowingCharacterIndex(), GetParam().showing);
  EXPECT_TRUE(errors().empty());
}

// With 3 characters and the cursor at 2, next would be 3 and wraps to 0, while previous is 1. With
// a single character both neighbours are the character itself.
INSTANTIATE_TEST_SUITE_P(CharacterData, CharacterBrowseTest,
                         testing::Values(BrowseCase{"LastWrapsToFirst", 3, 2, 0, 1},
                                         BrowseCase{"FirstWrapsToLast", 3, 0, 1, 2},
                                         BrowseCase{"OnlyOne", 1, 0, 0, 0}),
                         CaseName());

// Every attribute value distinct, so that a property reading the wrong kind or type shows.
std::shared_ptr<CharacterData> DistinctValues() {
  // The numbers follow the field order of UpgradeValues: current, max, total, bought, price,
  // increment. Rex's speed price is therefore 15, the fifth number of his speed row. Nova gives
  // only her current values distinct numbers, which is enough for the selected-character
  // properties.
  return MakeCharacterData({
      MakeCharacter("Rex", 500, true,
                    {{UpgradeType::Health, 1, 2, 3, 4, 5, 6},
                     {UpgradeType::Speed, 11, 12, 13, 14, 15, 16},
                     {UpgradeType::Attack, 21, 22, 23, 24, 25, 26}}),
      MakeCharacter(
          "Nova", 900, false,
          {{UpgradeType::Health, 31, 0, 0}, {UpgradeType::Speed, 41, 0, 0}, {UpgradeType::Attack, 51, 0, 0}}),
  });
}

TEST_F(CharacterDataTest, EachAttributePropertyReadsItsTypeAndKind) {
  auto data = DistinctValues();
  // The showing cursor stays at its initial 0, which is Rex, while the selected one moves to Nova.
  // A property that follows the wrong cursor would return the other character's number.
  data->SetSelectedCharacterIndex(1);
  // Reading through a const reference also makes the compiler check that the getters are const.
  const CharacterData& d = *data;
  const std::vector<std::pair<const char*, int32_t>> reads = {
      {"ShowingCharacterHealth", d.ShowingCharacterHealth()},
      {"ShowingCharaterSpeed", d.ShowingCharaterSpeed()},
      {"ShowingCharacterAttack", d.ShowingCharacterAttack()},
      {"ShowingCharacterMaxHealth", d.ShowingCharacterMaxHealth()},
      {"ShowingCharaterMaxSpeed", d.ShowingCharaterMaxSpeed()},
      {"ShowingCharacterMaxAttack", d.ShowingCharacterMaxAttack()},
      {"ShowingCharacterTotalHealthUpgrades", d.ShowingCharacterTotalHealthUpgrades()},
      {"ShowingCharaterTotalSpeedUpgrades", d.ShowingCharaterTotalSpeedUpgrades()},
      {"ShowingCharacterTotalAttackUpgrades", d.ShowingCharacterTotalAttackUpgrades()},
      {"ShowingCharacterCurrentHealthUpgrade", d.ShowingCharacterCurrentHealthUpgrade()},
      {"ShowingCharacterCurrentSpeedUpgrade", d.ShowingCharacterCurrentSpeedUpgrade()},
      {"ShowingCharacterCurrentAttackUpgrade", d.ShowingCharacterCurrentAttackUpgrade()},
      {"ShowingCharacterHealthUpgradePrice", d.ShowingCharacterHealthUpgradePrice()},
      {"ShowingCharacterSpeedUpgradePrice", d.ShowingCharacterSpeedUpgradePrice()},
      {"ShowingCharacterAttackUpgradePrice", d.ShowingCharacterAttackUpgradePrice()},
      {"ShowingCharacterHealthUpgradePriceIncrement", d.ShowingCharacterHealthUpgradePriceIncrement()},
      {"ShowingCharaterSpeedUpgradePriceIncrement", d.ShowingCharaterSpeedUpgradePriceIncrement()},
      {"ShowingCharacterAttackUpgradePriceIncrement", d.ShowingCharacterAttackUpgradePriceIncrement()},
      {"SelectedCharacterHealth", d.SelectedCharacterHealth()},
      {"SelectedCharaterSpeed", d.SelectedCharaterSpeed()},
      {"SelectedCharacterAttack", d.SelectedCharacterAttack()},
  };
  // Paired with `reads` by position, so both lists must keep the same order. They run kind by
  // kind, each as health, speed, attack: 1, 11, 21 are Rex's current values, 2, 12, 22 his maxima,
  // and the closing 31, 41, 51 belong to Nova.
  const std::vector<int32_t> expected = {1,  11, 21, 2,  12, 22, 3,  13, 23, 4, 14,
                                         24, 5,  15, 25, 6,  16, 26, 31, 41, 51};
  for (size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(reads[i].second, expected[i]) << reads[i].first;
  EXPECT_TRUE(errors().empty());
}

TEST_F(CharacterDataTest, EachWritablePropertyWritesItsOwnValueOfTheShowingCharacter) {
  auto data = DistinctValues();
  data->SetShowingCharacterIndex(0);
  data->SetSelectedCharacterIndex(1);
  // Three kinds of value for three upgrade types. The order here decides which number each slot
  // receives below.
  const std::vector<std::function<void(int32_t)>> writes = {
      [&](int32_t v) { data->SetShowingCharacterHealth(v); },
      [&](int32_t v) { data->SetShowingCharaterSpeed(v); },
      [&](int32_t v) { data->SetShowingCharacterAttack(v); },
      [&](int32_t v) { data->SetShowingCharacterCurrentHealthUpgrade(v); },
      [&](int32_t v) { data->SetShowingCharacterCurrentSpeedUpgrade(v); },
      [&](int32_t v) { data->SetShowingCharacterCurrentAttackUpgrade(v); },
      [&](int32_t v) { data->SetShowingCharacterHealthUpgradePrice(v); },
      [&](int32_t v) { data->SetShowingCharacterSpeedUpgradePrice(v); },
      [&](int32_t v) { data->SetShowingCharacterAttackUpgradePrice(v); },
  };
  // Setter i writes 100 + i: current values get 100 to 102, bought counts 103 to 105 and prices
  // 106 to 108. Checking after all the writes also shows that no later setter overwrote an earlier
  // slot.
  for (size_t i = 0; i < writes.size(); ++i)
    writes[i](100 + static_cast<int32_t>(i));
  const UpgradeArray& upgrades = data->Characters()[0].upgrades;
  EXPECT_EQ(upgrades[0].currentValue(), 100);
  EXPECT_EQ(upgrades[1].currentValue(), 101);
  EXPECT_EQ(upgrades[2].currentValue(), 102);
  EXPECT_EQ(upgrades[0].currentUpgrade(), 103);
  EXPECT_EQ(upgrades[1].currentUpgrade(), 104);
  EXPECT_EQ(upgrades[2].currentUpgrade(), 105);
  EXPECT_EQ(upgrades[0].price(), 106);
  EXPECT_EQ(upgrades[1].price(), 107);
  EXPECT_EQ(upgrades[2].price(), 108);
  EXPECT_EQ(data->SelectedCharacterHealth(), 31) << "the selected character is left alone";
  EXPECT_EQ(upgrades[0].maxValue, 2) << "authored values stay";
}

// A copied Character refers to the same upgrades as the original, while its lock flag is a plain
// value of its own. Code that changes an upgrade on a copy therefore changes the data for
// everyone, but a lock has to be changed on the record in the array.
TEST_F(CharacterDataTest, CopiesOfARecordShareTheAssetsUpgradesButNotItsLock) {
  auto data = DistinctValues();
  Character copy = data->ShowingCharacter();
  ASSERT_TRUE(copy.upgrades.SharesWith(data->Characters()[0].upgrades));
  // Written through the copy and read back through the data, which works only because the storage
  // is shared.
  copy.upgrades[0].SetCurrentValue(77);
  EXPECT_EQ(data->ShowingCharacterHealth(), 77);

  data->SetShowingCharacterHealthUpgradePrice(640);
  EXPECT_EQ(data->Characters()[0].upgrades[0].price(), 640);

  data->SetIsShowingCharacterLocked(false);
  EXPECT_FALSE(data->ShowingCharacter().isLocked()) << "the array's record changed, not a copy";
  EXPECT_TRUE(copy.isLocked()) << "an earlier copy keeps its own lock flag";
}

// Rex has a health upgrade and nothing else, so a lookup for attack finds no entry. The getter
// logs and answers 0; the setter logs what it was asked to write and leaves the health value as it
// was.
TEST_F(CharacterDataTest, AMissingUpgradeTypeReadsZeroAndRefusesWrites) {
  auto data = MakeCharacterData({MakeCharacter("Rex", 0, false, {{UpgradeType::Health, 100, 200, 3}})});
  EXPECT_EQ(data->ShowingCharacterAttack(), 0);
  EXPECT_EQ(errors(), std::vector<std::string>{"Character index not found"});
  // Drops the getter's message, so that the next comparison sees the setter's alone.
  log.Clear();
  data->SetShowingCharacterAttack(7);
  EXPECT_EQ(errors(), std::vector<std::string>{"Something went wrong while setting upgrade value: value = 7, "
                                               "characterIndex = 0, valueType = CURRENT_VALUE, upgradeType = "
                                               "Attack"});
  EXPECT_EQ(data->ShowingCharacterHealth(), 100);
}

// Both reading and writing stop at the first entry of a type. With speeds 5 and 6 the getter
// returns 5, and writing 50 leaves the second entry at 6.
TEST_F(CharacterDataTest, TheFirstUpgradeOfATypeCounts) {
  auto data = MakeCharacterData(
      {MakeCharacter("Rex", 0, false, {{UpgradeType::Speed, 5, 9, 2}, {UpgradeType::Speed, 6, 8, 1}})});
  EXPECT_EQ(data->ShowingCharaterSpeed(), 5);
  data->SetShowingCharaterSpeed(50);
  EXPECT_EQ(data->Characters()[0].upgrades[0].currentValue(), 50);
  EXPECT_EQ(data->Characters()[0].upgrades[1].currentValue(), 6);
}

TEST_F(CharacterDataTest, ACursorNamingNoCharacterGivesOneErrorAndZeroInsteadOfUndefinedBehaviour) {
  // For two characters, -1 and 2 are the nearest indices outside the valid 0 to 1, one on each
  // side.
  for (int cursor : {-1, 2}) {
    SCOPED_TRACE(cursor);
    auto data = DistinctValues();
    data->SetShowingCharacterIndex(cursor);
    const std::vector<std::function<void()>> uses = {
        [&] { EXPECT_EQ(data->ShowingCharacter().name, ""); },
        [&] { EXPECT_EQ(data->NextCharacterIndex(), 0); },
        [&] { EXPECT_EQ(data->PreviousCharacterIndex(), 0); },
        [&] { EXPECT_FALSE(data->isShowingCharacterLocked()); },
        [&] { data->SetIsShowingCharacterLocked(false); },
        [&] { EXPECT_EQ(data->ShowingCharacterName(), ""); },
        [&] { EXPECT_EQ(data->ShowingCharacterPrice(), 0); },
        [&] { EXPECT_EQ(data->ShowingCharacterHealth(), 0); },
    };
    for (const auto& use : uses) {
      // Clearing before each use pins the count to exactly one message per call. A property that
      // looks the character up twice would log twice and fail here.
      log.Clear();
      use();
      EXPECT_EQ(errors(), std::vector<std::string>{"Character index not found"});
    }
    // Rex starts locked, so the refused unlock in the list above would show here if it had reached
    // a record.
    EXPECT_TRUE(data->Characters()[0].isLocked()) << "nothing written";
  }
  // With no characters even the initial cursor 0 names nobody, so each of the two calls below logs
  // once.
  auto empty = MakeCharacterData({});
  log.Clear();
  EXPECT_EQ(empty->PreviousCharacterIndex(), 0) << "not length - 1 = -1";
  EXPECT_EQ(empty->SelectedCharacter().name, "");
  EXPECT_EQ(errors().size(), 2u);
}

TEST_F(CharacterDataTest, ResetDataAppliesTheDefaultsAndKeepsTheCursors) {
  auto data = DistinctValues();
  // Each value changed here differs from its default, so the reset has something to undo: the
  // lock, 999 against 1, and 0 bought against 4.
  data->Characters()[0].SetIsLocked(false);
  data->SetShowingCharacterHealth(999);
  data->SetShowingCharacterCurrentHealthUpgrade(0);
  // Moved only after the writes, which go to the showing character and were meant for Rex at index
  // 0.
  data->SetShowingCharacterIndex(1);
  data->ResetData();
  EXPECT_TRUE(data->Characters()[0].isLocked());
  const Upgrade& health = data->Characters()[0].upgrades[0];
  EXPECT_EQ(health.currentValue(), 1);
  EXPECT_EQ(health.currentUpgrade(), 4);
  EXPECT_EQ(health.price(), 5);
  EXPECT_EQ(data->ShowingCharacterIndex(), 1);
  // Resetting changes memory alone. Marking the defaults as applied is left to InitializeData, as
  // the next test shows.
  EXPECT_FALSE(store().HasKey("DCS111")) << "stores nothing";
}

TEST_F(CharacterDataTest, InitializeDataAppliesTheDefaultsOncePerInstallation) {
  auto data = DistinctValues();
  data->SetShowingCharacterHealth(999);
  // The key is missing, so the defaults replace 999 and the key is stored. The second call finds
  // the key and must leave 42 alone; otherwise each start would wipe the player's progress.
  data->InitializeData();
  EXPECT_EQ(data->ShowingCharacterHealth(), 1);
  EXPECT_EQ(store().GetInt("DCS111", 0), 1);
  data->SetShowingCharacterHealth(42);
  data->InitializeData();
  EXPECT_EQ(data->ShowingCharacterHealth(), 42);

  store().SetInt("DCS111", 0);  // only the key's presence counts
  data->InitializeData();
  EXPECT_EQ(data->ShowingCharacterHealth(), 42);
}

// Loading fills the authored fields only. Live values are zero and no character is locked until
// ResetData copies the defaults over, so the lock checks before and after that call expect
// different results.
TEST_F(CharacterDataTest, TheShippedCharactersLoadWithLiveValuesAtZeroAndDistinctNames) {
  auto data = DataHolder::GetCharacterData();
  ASSERT_TRUE(data);
  EXPECT_EQ(DataHolder::GetCharacterData(), data) << "one shared instance";
  ASSERT_EQ(data->CharactersLength(), 4);
  // Sets drop duplicates, so four entries from four characters prove that names and prices are all
  // different.
  std::set<std::string> names;
  std::set<int32_t> prices;
  for (const Character& character : data->Characters()) {
    names.insert(character.name);
    prices.insert(character.price);
    EXPECT_FALSE(character.isLocked()) << character.name;
    EXPECT_TRUE(character.SelectionPrefab) << character.name;
    EXPECT_TRUE(character.GamePrefab) << character.name;
    ASSERT_EQ(character.upgrades.size(), 3u) << character.name;
    for (const Upgrade& upgrade : character.upgrades) {
      EXPECT_EQ(upgrade.currentValue(), 0);
      EXPECT_GT(upgrade.totalUpgrades, 0);
      // An upgrade raises a value from its default towards its maximum, so the maximum may not lie
      // below it.
      EXPECT_GE(upgrade.maxValue, upgrade.defaultCurrentValue);
    }
  }
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(prices.size(), 4u);
  data->ResetData();
  EXPECT_FALSE(data->Characters()[0].isLocked()) << "the first is unlocked in a fresh game";
  for (int32_t i = 1; i < 4; ++i)
    EXPECT_TRUE(data->Characters()[static_cast<size_t>(i)].isLocked());
  EXPECT_TRUE(errors().empty());
}

}  // namespace
