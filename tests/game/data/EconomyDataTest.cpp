/*
 * Checks that money is kept in the preferences store under "M000", is granted at the start once
 * per installation, and stays within 32 bits. EconomyData reads the store on each query, so the
 * tests can change a balance through either side and see it on the other. A second key, "IM00",
 * records the grant. Most tests use an economy made in code, and the last one loads the shipped
 * asset.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/Preferences.hpp"
#include "game/GameTest.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/EconomyData.hpp"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class EconomyDataTest : public GameTest {
 protected:
  engine::Preferences& store() { return world().Get<engine::Preferences>(); }
  EconomyData economy;
};

TEST_F(EconomyDataTest, MoneyLivesInTheStoreWithoutACheckForEnough) {
  EXPECT_EQ(economy.GetMoney(), 0);
  economy.SetMoney(20);
  EXPECT_EQ(store().GetInt("M000", 0), 20);
  // There is no floor at zero: 20 - 50 gives -30, and adding 45 then gives 15.
  economy.DeductMoney(50);
  EXPECT_EQ(economy.GetMoney(), -30) << "the purchaser checks, not the economy";
  economy.AddMoney(45);
  EXPECT_EQ(store().GetInt("M000", 0), 15);
  store().SetInt("M000", 7);  // no cached copy
  EXPECT_EQ(economy.GetMoney(), 7);
}

TEST_F(EconomyDataTest, TheStartingMoneyIsGrantedOncePerInstallation) {
  economy.startingMoney = 150;
  economy.InitializeData();
  EXPECT_EQ(economy.GetMoney(), 150);
  EXPECT_EQ(store().GetInt("IM00", 0), 1);
  economy.DeductMoney(100);
  economy.InitializeData();
  EXPECT_EQ(economy.GetMoney(), 50);
  store().SetInt("IM00", 0);  // only the key's presence counts
  economy.InitializeData();
  EXPECT_EQ(economy.GetMoney(), 50);
  // Unlike InitializeData, a reset ignores the "IM00" key and sets the balance back to the
  // starting money, whatever was there.
  economy.ResetData();
  EXPECT_EQ(economy.GetMoney(), 150) << "a reset grants it again";
}

// One sum on a stored balance: `add` chooses AddMoney or DeductMoney, and `expected` is the
// balance afterwards.
struct SaturationCase {
  int32_t stored;
  bool add;
  int32_t amount;
  int32_t expected;
};

TEST_F(EconomyDataTest, SumsStopAtThe32BitLimits) {
  // Four cases leave the range and stop at its edge. Taking kMin from 0 would give 2147483648, one
  // more than kMax, so the result is kMax. The two with -1 and -5 start at a limit and move
  // inwards, so they must come out exact: deducting -5 from kMin gives kMin + 5.
  const SaturationCase cases[] = {
      {10, true, kMax, kMax},   {-10, true, kMin, kMin}, {kMax, true, -1, kMax - 1},
      {-10, false, kMax, kMin}, {0, false, kMin, kMax},  {kMin, false, -5, kMin + 5},
  };
  for (const SaturationCase& c : cases) {
    economy.SetMoney(c.stored);
    c.add ? economy.AddMoney(c.amount) : economy.DeductMoney(c.amount);
    EXPECT_EQ(economy.GetMoney(), c.expected) << c.stored << (c.add ? " + " : " - ") << c.amount;
  }
}

TEST_F(EconomyDataTest, TheShippedEconomyStartsWithSomeMoney) {
  auto shipped = DataHolder::GetEconomyData();
  ASSERT_TRUE(shipped);
  EXPECT_EQ(DataHolder::GetEconomyData(), shipped);
  EXPECT_GT(shipped->startingMoney, 0);
  EXPECT_EQ(log.Count(engine::Log::Level::Error), 0u);
}

}  // namespace
