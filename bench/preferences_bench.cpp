// Figures for the preference store: opening a store file and reading it whole (the start of a run),
// a write (memory only until the frame ends) and the commit of a frame's writes to the store file in
// a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"
#include "support/TempDir.hpp"

namespace {

engine::World::Options OptionsIn(const TempDir& folder) {
  engine::World::Options options;
  options.dataDir = folder.path();
  return options;
}

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("L222Level " + std::to_string(i));
  return keys;
}

// One key written again and again (money during a fight) or a round of distinct keys.
void BM_SetInt(benchmark::State& state) {
  TempDir folder;
  engine::World world(OptionsIn(folder));
  auto& prefs = world.Get<engine::Preferences>();
  const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
  int32_t value = 0;
  size_t next = 0;
  for (auto _ : state) {
    prefs.SetInt(keys[next], ++value);
    if (++next == keys.size()) next = 0;
  }
  prefs.Commit();
}
BENCHMARK(BM_SetInt)->Arg(1)->Arg(1000);

void BM_GetInt(benchmark::State& state) {
  engine::World world;
  auto& prefs = world.Get<engine::Preferences>();
  const std::vector<std::string> keys = Keys(1000);
  for (const std::string& key : keys)
    prefs.SetInt(key, 1);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.GetInt(keys[next]));
    if (++next == keys.size()) next = 0;
  }
}
BENCHMARK(BM_GetInt);

// What the end of a frame costs when the frame wrote 100 values, half of them strings.
void BM_Commit100Writes(benchmark::State& state) {
  TempDir folder;
  engine::World world(OptionsIn(folder));
  auto& prefs = world.Get<engine::Preferences>();
  const std::vector<std::string> keys = Keys(100);
  int32_t round = 0;
  for (auto _ : state) {
    ++round;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i % 2 == 0) {
        prefs.SetInt(keys[i], round);
      } else {
        prefs.SetString(keys[i], "value " + std::to_string(round));
      }
    }
    prefs.Commit();
  }
}
BENCHMARK(BM_Commit100Writes)->Unit(benchmark::kMicrosecond);

// The start of a run: a world over a data folder whose store holds `entries` values, opened and read.
void BM_OpenStore(benchmark::State& state) {
  TempDir folder;
  {
    engine::World world(OptionsIn(folder));
    auto& prefs = world.Get<engine::Preferences>();
    for (const std::string& key : Keys(static_cast<int>(state.range(0))))
      prefs.SetString(key, "value of " + key);
  }
  for (auto _ : state) {
    engine::World world(OptionsIn(folder));
    benchmark::DoNotOptimize(world.Get<engine::Preferences>().GetString("L222Level 0"));
  }
}
BENCHMARK(BM_OpenStore)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
