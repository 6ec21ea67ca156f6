#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/skirmish/demo/DemoDrone.hpp"
#include "app/skirmish/demo/DemoScoreboard.hpp"
#include "app/skirmish/demo/DemoSpawner.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"

namespace {

int FramesFromArguments(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--frames" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (end == nullptr || *end != '\0' || value <= 0) {
        engine::Log::Error("--frames needs a positive whole number");
        return -1;
      }
      frames = static_cast<int>(value);
    }
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = FramesFromArguments(argc, argv);
  if (frames < 0) return 2;

  engine::World world;
  engine::SceneObject& drone = world.CreateObjectIn(world.templateStore(), "Drone");
  drone.AddComponent<app::demo::DemoDrone>();

  engine::SceneObject& spawnerObject = world.CreateObject("Spawner");
  auto& spawner = spawnerObject.AddComponent<app::demo::DemoSpawner>();
  spawner.drone = drone;
  auto& scoreboard = world.CreateObject("Scoreboard").AddComponent<app::demo::DemoScoreboard>();

  world.RunFrames(frames, 1.0f / 60);

  std::printf("demo: %d frames, %.2f s of game time, %d drones sent, %d expired\n", frames,
              world.time().time(), spawner.spawned, scoreboard.expired);
  return 0;
}
