// The entry point every benchmark program shares: quiet engine log, then the benchmarks.
#include <benchmark/benchmark.h>

#include "engine/core/Log.hpp"

int main(int argc, char** argv) {
  engine::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
