#include <cmath>
#include <cstdio>
#include <string>

#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kDefaultFrames = 600;

// Counts error lines so that the summary can say whether the run was clean.
class ErrorCounter {
 public:
  size_t errors() const { return capture_.Count(engine::Log::Level::Error); }

 private:
  engine::Log::Capture capture_;
};

int FramesToRun(const engine::Settings& settings) {
  if (settings.frames()) return *settings.frames();
  if (settings.seconds()) return static_cast<int>(std::ceil(*settings.seconds() / kFrameSeconds));
  return kDefaultFrames;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<engine::Settings> settings = engine::Settings::FromCommandLine(argc, argv, error);
  if (!settings) {
    std::fprintf(stderr, "skirmish: %s\n", error.c_str());
    return 2;
  }
  if (settings->help()) {
    std::printf("%s", engine::Settings::Usage().c_str());
    return 0;
  }

  ErrorCounter errors;
  engine::World::Options options;
  options.dataDir = settings->dataDir();
  engine::World world(options);
  world.ReplaceSubsystem<engine::Settings>(*settings);
  RegisterGameTypes(world.Get<engine::TypeRegistry>());

  engine::Scenes& scenes = world.Get<engine::Scenes>();
  const std::string first = settings->scene().value_or(scenes.NameAt(0));
  if (scenes.LoadSceneNow(first) == nullptr) {
    std::fprintf(stderr, "skirmish: the scene '%s' cannot be loaded\n", first.c_str());
    return 1;
  }

  // The windowed game comes later; until then every run is headless.
  const int frames = FramesToRun(*settings);
  world.RunFrames(frames, kFrameSeconds);

  std::printf("skirmish: %d frames, %.2f s of game time, scene %s, %zu error lines\n", frames,
              world.time().time(), scenes.activeSceneName().c_str(), errors.errors());
  return errors.errors() == 0 ? 0 : 1;
}
