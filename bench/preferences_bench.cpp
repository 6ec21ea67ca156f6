// Figures for the preference store: a write (memory only until the frame ends) and the commit of a
// frame's writes to the store file in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Preferences.hpp"
#include "engine/World.hpp"

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skirmish-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  engine::World::Options options() const {
    engine::World::Options options;
    options.dataDir = path_;
    return options;
  }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> Keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back("L222Level " + std::to_string(i));
  return keys;
}

// One key written again and again (money during a fight) or a round of distinct keys.
void BM_SetInt(benchmark::State& state) {
  ScratchFolder folder;
  engine::World world(folder.options());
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
  ScratchFolder folder;
  engine::World world(folder.options());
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

}  // namespace
