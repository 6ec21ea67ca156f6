// Figures for animation: one frame step of many live clips and sequences, and a frame of 30
// characters, first with rigs that only hold their parameters (as before the animation played),
// then with the humanoid set playing on them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.hpp"
#include "engine/animation/AnimationSystem.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/animation/Sequencer.hpp"
#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "kits/shooter/CharacterMotor.hpp"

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

// 30 of the shipped character on a floor, in rows, walking, running and standing in turn, each
// frame timed as a whole (motors, physics and animation), or the animation step alone. Without the
// controller on the rigs the parameters are still set and nothing plays, as before the rigs played.
void BM_ThirtyCharacters(benchmark::State& state) {
  engine::Log::SetEcho(false);
  std::string folder = (std::filesystem::temp_directory_path() / "skirmish-bench-XXXXXX").string();
  const char* made = mkdtemp(folder.data());
  engine::World::Options options;
  options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
  options.dataDir = made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
  engine::World world(options);
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  const bool playing = state.range(0) != 0;
  engine::SceneObject& floor = world.CreateObject("Floor");
  floor.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
  floor.transform().SetPosition({0, -0.5f, 0});
  std::vector<shooter::CharacterMotor*> motors;
  const engine::TemplateRef rex = world.Get<engine::Resources>().LoadTemplate("Templates/Characters/Rex");
  for (int i = 0; i < 30; ++i) {
    engine::SceneObject& body = rex.Instantiate(
        {static_cast<float>(i % 6) * 3.0f, 0, static_cast<float>(i / 6) * 3.0f}, engine::kIdentity);
    for (engine::Behaviour* behaviour : body.GetComponents<engine::Behaviour>()) {
      if (behaviour->type().name() == "KX_ThirdPersonInput_ForVPad") behaviour->SetEnabled(false);
    }
    if (!playing) body.GetComponent<engine::Animator>()->controller.reset();
    motors.push_back(body.GetComponent<shooter::CharacterMotor>());
  }
  const bool stepOnly = state.range(1) != 0;
  int64_t frame = 0;
  for (auto _ : state) {
    if (stepOnly) state.PauseTiming();
    for (size_t i = 0; i < motors.size(); ++i) {
      const float gait = static_cast<float>((frame / 120 + static_cast<int64_t>(i)) % 3) * 0.5f;
      const glm::vec3 way = engine::HorizontalDirection(static_cast<float>((frame / 90) % 4) * 90.0f);
      motors[i]->SetMovement({way, gait, 0.0f, false});
      motors[i]->SetBodyTarget(motors[i]->transform().position() + way * 10.0f + glm::vec3(0, 1.5f, 0));
      motors[i]->SetAimTarget(motors[i]->transform().position() + way * 10.0f + glm::vec3(0, 1.5f, 0));
    }
    world.Tick(1.0f / 60);
    ++frame;
    if (stepOnly) {
      // The animation step alone, once more over the frame's state (its ground queries included).
      state.ResumeTiming();
      world.Get<engine::AnimationSystem>().Animate(world, 1.0f / 60);
    }
  }
  state.SetLabel(std::string(playing ? "animation playing" : "parameters only") +
                 (stepOnly ? ", the animation step alone" : ", the whole frame"));
}

// Arguments: whether the rigs play, and whether only the animation step is timed.
BENCHMARK(BM_ThirtyCharacters)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
