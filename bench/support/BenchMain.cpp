// The entry point every benchmark program shares: the game's allocator policy, a quiet engine log,
// then the benchmarks.
#include <benchmark/benchmark.h>

#include "engine/core/AllocatorPolicy.hpp"
#include "engine/core/Log.hpp"

int main(int argc, char** argv) {
  engine::AllocatorPolicy::Apply();
  engine::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
