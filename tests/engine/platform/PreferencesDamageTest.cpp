#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/StoreDamage.hpp"

namespace {

using namespace store_damage;

// Seeded damage of every kind to a player's store: each one is either harmless or reported with the
// damaged file kept, and no value is ever read changed.
TEST(PreferencesDamageTest, NoDamageLosesOrChangesAValueInSilence) {
  const Entries entries = PlayersEntries();
  const std::string store = StoreBytes(entries);
  ASSERT_GT(store.size(), 6000u);
  std::map<Verdict, int> verdicts;
  int lost = 0;
  for (int index = 0; index < 400; ++index) {
    const Damage damage = DamageOf(store, entries, 1, index);
    SCOPED_TRACE("damage " + std::to_string(index) + ": " + NameOf(damage.kind));
    const Outcome outcome = Judge(damage, entries);
    ++verdicts[outcome.verdict];
    lost += outcome.lost;
    EXPECT_NE(outcome.verdict, Verdict::SilentLoss) << outcome.lost << " entries lost";
    EXPECT_NE(outcome.verdict, Verdict::SilentChange) << outcome.changed << " entries changed";
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(outcome.fault, "");
  }
  std::printf("400 damages: %d reported, %d harmless, %d silent losses, %d silent changes; %d entries lost\n",
              verdicts[Verdict::Reported], verdicts[Verdict::Unharmed], verdicts[Verdict::SilentLoss],
              verdicts[Verdict::SilentChange], lost);
}

}  // namespace
