// The store damage figure: a player's 53-entry preference store, 400 seeded random damages of it
// (truncations, flipped bytes in pages and in values, zeroed pages, overwritten runs, an emptied file),
// each opened through the game's store and judged: reported (one error line, the damaged file kept),
// harmless (nothing read differs), or lost or changed in silence. The counters are the figure; the goal
// is no silent loss and no silent change. One run per seed (the argument).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/StoreDamage.hpp"

namespace {

using namespace store_damage;

void BM_StoreDamage(benchmark::State& state) {
  const Entries entries = PlayersEntries();
  const std::string store = StoreBytes(entries);
  const auto seed = static_cast<uint32_t>(state.range(0));
  constexpr int kDamages = 400;
  int reported = 0;
  int harmless = 0;
  int silentLosses = 0;
  int silentChanges = 0;
  int lost = 0;
  int changed = 0;
  int faults = 0;
  for (auto _ : state) {
    for (int index = 0; index < kDamages; ++index) {
      const Outcome outcome = Judge(DamageOf(store, entries, seed, index), entries);
      reported += outcome.verdict == Verdict::Reported ? 1 : 0;
      harmless += outcome.verdict == Verdict::Unharmed ? 1 : 0;
      silentLosses += outcome.verdict == Verdict::SilentLoss ? 1 : 0;
      silentChanges += outcome.verdict == Verdict::SilentChange ? 1 : 0;
      lost += outcome.lost;
      changed += outcome.changed;
      faults += outcome.fault.empty() ? 0 : 1;
    }
  }
  state.counters["damages"] = kDamages;
  state.counters["reported"] = reported;
  state.counters["harmless"] = harmless;
  state.counters["silent_losses"] = silentLosses;
  state.counters["silent_changes"] = silentChanges;
  // Entries gone over all damages (what the damage itself destroyed), entries read changed (none
  // should be, reported or not), and judgements with a fault besides (a second line, no exact copy, a
  // later run that is not sound).
  state.counters["entries_lost"] = lost;
  state.counters["entries_changed"] = changed;
  state.counters["faults"] = faults;
}
BENCHMARK(BM_StoreDamage)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
