// Figures for a fight: one frame of the shipped challenge arena with the player and 30 robots
// hunting it, each robot looking, moving (capsule sweeps) and shooting (rays) every frame, with the
// robots' rigs playing their sets or, without their controllers, only holding the parameters (as
// before the robots had bones that moved).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/content/Resources.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/player/KX_CharacterHealth.hpp"
#include "kits/shooter/CharacterHealth.hpp"
#include "kits/shooter/CharacterMotor.hpp"
#include "kits/touch/ScriptedInput.hpp"
#include "services/gameanalytics/Analytics.hpp"
#include "services/gameanalytics/RecordingClient.hpp"
#include "services/playfab/Backend.hpp"
#include "services/playfab/RecordingClient.hpp"

namespace {

// Sets up a fight in the shipped ChallengeMode scene and times single frames of it. The game types
// and the recording clients go into the world before the scene is loaded, so they are in place
// when its objects are built. Robots are then spawned around the player, scripted input is set,
// and an untimed warm-up brings the fight under way. Each timed iteration advances the same fight
// by one frame, so the frames differ from one another.
constexpr float kFrame = 1.0f / 60;
constexpr int kRobots = 30;

std::filesystem::path DataFolder() {
  // Must be a modifiable string, as mkdtemp writes the name it chose over the six X characters.
  std::string pattern = (std::filesystem::temp_directory_path() / "skirmish-bench-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

void BM_ChallengeFrameWith30FightingRobots(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const bool playing = state.range(0) != 0;
  const std::filesystem::path data = DataFolder();
  engine::World::Options options;
  options.contentRoot = SKIRMISH_SOURCE_CONTENT_DIR;
  options.dataDir = data;
  {
    engine::World world(options);
    RegisterGameTypes(world.Get<engine::TypeRegistry>());
    world.Get<gameanalytics::Analytics>().Use(std::make_unique<gameanalytics::RecordingClient>());
    world.Get<playfab::Backend>().Use(std::make_unique<playfab::RecordingClient>(world));
    world.Get<engine::Scenes>().LoadSceneNow("ChallengeMode");
    world.RunFrames(2, kFrame);

    // The player outlasts the run and fights back; the robots stand in a ring around it.
    KX_CharacterHealth* player = world.FindFirst<KX_CharacterHealth>();
    player->MaxHealth = player->Health = 1e12f;
    const engine::TemplateRef robot = world.Get<engine::Resources>().LoadTemplate("Templates/Robot");
    const glm::vec3 center = player->transform().position();
    for (int i = 0; i < kRobots; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / kRobots;
      const float distance = 14.0f + 6.0f * static_cast<float>(i % 3);
      engine::SceneObject& made = robot.Instantiate(
          center + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * distance, engine::kIdentity);
      auto* health = made.GetComponent<shooter::CharacterHealth>();
      health->MaxHealth = health->Health = 1e12f;
      auto* animator = made.GetComponent<engine::Animator>();
      if (!playing && animator != nullptr) animator->controller.reset();
    }
    touch::ScriptedInput touches(world);
    touches.SetCursorLocked(true);
    touches.SetAxis("Fire", 1.0f);
    touches.SetAxis("Mouse X", 1.0f);
    touches.SetAxis("Horizontal", 0.6f);
    world.RunFrames(120, kFrame);  // the robots have seen the player and come for it

    for (auto _ : state)
      world.RunFrames(1, kFrame);

    int living = 0;
    for (shooter::CharacterMotor* motor : world.FindAll<shooter::CharacterMotor>())
      living += motor->IsAlive() ? 1 : 0;
    state.counters["characters"] = living;
    state.SetLabel(playing ? "robots animated" : "robots holding parameters only");
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
}

// Argument: whether the robots' rigs play.
BENCHMARK(BM_ChallengeFrameWith30FightingRobots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
