#include "app/skirmish/Game.hpp"

#include <cstdio>

#include "app/skirmish/BundledBackend.hpp"
#include "app/skirmish/DataFolder.hpp"
#include "app/skirmish/Identity.hpp"
#include "app/skirmish/QuitSignals.hpp"
#include "app/skirmish/SettingKeys.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Preferences.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"

namespace app {

int Game::Run() {
  // Alive from before the settings file is read until after the teardown: every error line counts.
  const engine::Log::Capture log;
  std::filesystem::path dataDir = line_.dataDir().empty() ? Identity::DefaultDataDir() : line_.dataDir();
  if (dataDir.empty()) {
    engine::Log::Warning(
        "no data folder: neither XDG_DATA_HOME nor HOME is set and --data-dir is not given; "
        "progress will not be saved");
  } else {
    std::string error;
    const auto ready = DataFolder::Prepare(dataDir, error);
    if (!ready) {
      std::fprintf(stderr, "skirmish: the data folder %s cannot be used: %s\n", dataDir.c_str(),
                   error.c_str());
      return 1;
    }
  }

  const Outcome outcome = Play(dataDir);
  if (!outcome.started) {
    std::fprintf(stderr, "skirmish: the scene '%s' cannot be loaded\n", outcome.scene.c_str());
    return 1;
  }
  const size_t errors = log.Count(engine::Log::Level::Error);
  std::string stopped;
  if (outcome.signal != 0) stopped = ", stopped by " + std::string(QuitSignals::Name(outcome.signal));
  std::printf("skirmish: %d frames, %.2f s of game time, scene %s, %zu error lines%s\n", outcome.frames,
              outcome.gameSeconds, outcome.scene.c_str(), errors, stopped.c_str());
  std::fflush(stdout);
  if (outcome.signal != 0) return QuitSignals::ExitCode(outcome.signal);
  return errors == 0 ? 0 : 1;
}

engine::Settings Game::ReadSettings(const std::filesystem::path& dataDir) {
  engine::Settings settings;
  settings.Set(engine::Platform::kPackageIdSetting, std::string(Identity::kPackageId));
  if (!dataDir.empty()) settings.ReadFile(dataDir / engine::Settings::kFileName, kSettingKeys);
  return settings;
}

Game::Outcome Game::Play(const std::filesystem::path& dataDir) {
  engine::World::Options options;
  options.contentRoot = Identity::DefaultContentDir();
  options.dataDir = dataDir;
  engine::Settings settings = ReadSettings(dataDir);
  // Made before the world and so gone only after it: the world's clients talk to it to the end.
  const std::unique_ptr<backend::Server> bundledBackend = BundledBackend::Configure(settings, line_, dataDir);
  engine::World world(options);
  world.ReplaceSubsystem<engine::Settings>(std::move(settings));
  // Opened before anything plays, so that a store that cannot be used is said at the start.
  world.Get<engine::Preferences>();
  RegisterGameTypes(world.Get<engine::TypeRegistry>());

  Outcome outcome;
  engine::Scenes& scenes = world.Get<engine::Scenes>();
  outcome.scene = line_.scene().value_or(scenes.NameAt(0));
  if (scenes.LoadSceneNow(outcome.scene) == nullptr) return outcome;
  outcome.started = true;
  engine::Log::Info("skirmish: scene " + outcome.scene + ", " + std::to_string(line_.frames()) +
                    " frames, headless; SIGINT or SIGTERM stops the run after the current frame");
  while (outcome.frames < line_.frames() && QuitSignals::received() == 0) {
    world.Tick(kFrameSeconds);
    ++outcome.frames;
  }
  outcome.signal = QuitSignals::received();
  outcome.gameSeconds = world.time().time();
  outcome.scene = scenes.activeSceneName();
  return outcome;
}

}  // namespace app
