// Figures for animation: one frame step of many live clips and sequences.
#include <benchmark/benchmark.h>

#include "engine/animation/Animation.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace {

// `count` looping clips of eight keys each, plus one sequence moving a camera: a busy arena.
void BM_AnimateClips(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::World world;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& clip = world.CreateObject("prop").AddComponent<engine::Animation>();
    clip.loop = true;
    for (int key = 0; key < 8; ++key) {
      clip.keys.push_back({static_cast<float>(key),
                           {0, static_cast<float>(key % 2), 0},
                           engine::Euler(0, 45.0f * static_cast<float>(key), 0)});
    }
  }
  engine::Transform& camera = world.CreateObject("camera").transform();
  auto& sequence = world.CreateObject("cutscene").AddComponent<engine::Sequencer>();
  sequence.wrap = engine::SequencerWrap::Loop;
  sequence.transformTracks.push_back(
      {camera, {{0.0f, {0, 0, 0}, engine::kIdentity}, {5.0f, {0, 5, 0}, engine::kIdentity}}});
  for (auto _ : state)
    world.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_AnimateClips)->Arg(100)->Arg(1000);

}  // namespace
