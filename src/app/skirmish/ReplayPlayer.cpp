/*
 * Plays a recorded run again in a fresh world and reports whether it came out the same. RunFile
 * and RunVerify both read and decode the bytes, find the content and call Play, which turns away
 * replays this build cannot repeat, sets up the world and hands over to PlayIn for the frame loop.
 * PlayIn feeds the recorded input, ticks with the fixed frame time and compares state hashes along
 * the way, then the final summary. The Result carries the outcome back, and SummaryLine makes it
 * one line of JSON.
 */
#include "app/skirmish/ReplayPlayer.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/skirmish/BuildInfo.hpp"
#include "app/skirmish/Game.hpp"
#include "app/skirmish/QuitSignals.hpp"
#include "app/skirmish/WindowBackEnd.hpp"
#include "engine/content/ContentFileSystem.hpp"
#include "engine/content/Scenes.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Settings.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/GameTypes.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "kits/touch/InputState.hpp"

namespace app {
namespace {

// Used for both the played and the claimed summary, so the two read alike. Seconds are rounded to
// hundredths for the output only: 12.346 becomes 12.35.
nlohmann::json SummaryJson(const protocol::Replay::Summary& summary) {
  return {{"mode", summary.mode},
          {"state", summary.state},
          {"kills", summary.kills},
          {"score", summary.score},
          {"level_seconds", std::round(summary.levelSeconds * 100.0) / 100.0}};
}

// Reads until the end of the input; nothing only when a read fails, while empty input gives an
// empty string. Reading stops once the limit is passed, so at most `most` plus one chunk of 65536
// bytes is ever held.
std::optional<std::string> ReadAll(int fd, size_t most) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(got));
    if (bytes.size() > most) return bytes;  // the decoder refuses it as too large
  }
}

}  // namespace

// The figures are those of the run just played, while level and seed come from the replay. The
// verdicts are tried from the most basic on: a refused replay never ran, and a mismatch already
// explains a different summary, so only the first that applies is named.
std::string ReplayPlayer::Result::SummaryLine(const protocol::Replay& replay, size_t errors) const {
  nlohmann::json line = SummaryJson(summary);
  line["level"] = replay.level;
  line["frames"] = frames;
  line["seed"] = replay.seed;
  line["errors"] = errors;
  if (!refused.empty()) {
    line["replay"] = "refused";
    line["reason"] = refused;
  } else if (mismatchFrame) {
    line["replay"] = "diverged";
    line["mismatch_frame"] = *mismatchFrame;
  } else if (summaryDiffers) {
    line["replay"] = "summary differs";
    line["claimed"] = SummaryJson(replay.summary);
  } else {
    line["replay"] = "reproduced";
  }
  // Bytes that are not valid UTF-8 are replaced, where dump would otherwise throw; the level's
  // name comes straight from the replay.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Empty when the replay can be played here, else the reason for the first difference found. Play
// relies on this before it makes a world.
std::string ReplayPlayer::Compatible(const protocol::Replay& replay) {
  if (replay.build != BuildInfo::BuildId())
    return "it was recorded by build " + replay.build + ", this is build " +
           std::string(BuildInfo::BuildId());
  if (replay.contentSha256 != BuildInfo::PackSha256())
    return "it was recorded with another content pack (" + replay.contentSha256 + ")";
  if (replay.architecture != protocol::Replay::ThisArchitecture())
    return "it was recorded on " + replay.architecture + ", whose floating point this " +
           std::string(protocol::Replay::ThisArchitecture()) + " program does not promise to reproduce";
  // Compared exactly, because the loop ticks with Game::kFrameSeconds and not with the replay's
  // own value.
  if (replay.frameSeconds != Game::kFrameSeconds) return "it was recorded at another frame time";
  return {};
}

ReplayPlayer::Result ReplayPlayer::Play(const protocol::Replay& replay, const Identity::Content& content,
                                        bool inWindow) {
  Result result;
  result.refused = Compatible(replay);
  if (!result.refused.empty()) return result;
  engine::World::Options options;
  options.contentRoot = content.root;
  if (content.pack) options.contentSha256 = std::string(BuildInfo::PackSha256());
  options.contentOverlay = content.overlay;
  options.seed = replay.seed;
  // No data folder: the preference store lives in memory and nothing of the player's is read.
  engine::World world(options);
  if (!world.Get<engine::ContentFileSystem>().mounted()) {
    result.refused = "the content cannot be read";
    return result;
  }
  // With an empty folder ReadSettings skips the settings file, so only the program's own values
  // apply and a player's preferences cannot change the run.
  world.ReplaceSubsystem<engine::Settings>(Game::ReadSettings({}));
  RegisterGameTypes(world.Get<engine::TypeRegistry>());
  std::unique_ptr<WindowBackEnd> window;
  if (inWindow) {
    std::string error;
    window = WindowBackEnd::Open(world, error);
    if (!window) engine::Log::Warning("skirmish: no window (" + error + "); the replay plays headless");
  }
  // The window goes before the world.
  return PlayIn(world, replay, window.get());
}

ReplayPlayer::Result ReplayPlayer::PlayIn(engine::World& world, const protocol::Replay& replay,
                                          WindowBackEnd* window) {
  Result result;
  const std::shared_ptr<CharacterData> data = DataHolder::GetCharacterData();
  // ApplyCharacter may put its own reason in `refused`; the general one below fills in only when
  // there is none, as when the data itself is missing.
  if (!data || !ReplayRecorder::ApplyCharacter(replay.character, *data, result.refused)) {
    if (result.refused.empty()) result.refused = "the character data cannot be loaded";
    return result;
  }
  engine::Scenes& scenes = world.Get<engine::Scenes>();
  // Checked before anything loads: another scene (the menu, say) would start its services.
  if (!ReplayRecorder::IsLevelScene(replay.level) || !scenes.CanLoad(replay.level) ||
      scenes.LoadSceneNow(replay.level) == nullptr) {
    result.refused = "the level '" + replay.level + "' is not in this build";
    return result;
  }
  LevelManager* level = world.FindFirst<LevelManager>();
  if (level == nullptr) {
    result.refused = "the scene '" + replay.level + "' is no level";
    return result;
  }
  const engine::Ref<engine::SceneObject> levelObject = level->sceneObject();
  const protocol::Replay::Clock& c = replay.clock;
  // Clock and seed are set after the level has loaded, so that time passed or random numbers drawn
  // while loading do not shift the run. Both must be in place before the first tick.
  world.RestoreClock({c.time, c.unscaledTime, c.frameCount, c.timeScale, c.fixedRemainder, c.suspensions});
  world.random().Seed(replay.seed);
  touch::InputState& input = world.Get<touch::InputState>();
  input.SetReplaying(true);

  using Clock = std::chrono::steady_clock;
  bool paused = false;
  int speed = 1;
  Clock::time_point due = Clock::now();
  size_t next = 0;
  // Besides running out of frames or a signal, the loop ends when the window is closed, a click or
  // hash does not match, or the level's object is gone.
  while (result.frames < replay.frames && QuitSignals::received() == 0) {
    if (window != nullptr) {
      if (window->quitRequested()) break;
      for (const std::string& key : input.TakeViewerKeys()) {
        if (key == "Space") paused = !paused;
        // Speed changes only the wait between frames. Each tick still advances the game by the
        // same fixed time, so the hashes hold at either speed.
        if (key == "4") speed = speed == 1 ? 4 : 1;
      }
      // A paused replay still shows its frame and hears the viewer: a frame of no game time.
      if (paused) {
        world.Tick(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        continue;
      }
      std::this_thread::sleep_until(due);
      // One frame is due every 16667 microseconds, or 4166 at speed 4. After a pause or a slow
      // frame `due` may lie far back; it is held to 100 ms behind now, so at normal speed about
      // six frames are hurried through to catch up instead of the whole gap.
      due = std::max(due + std::chrono::microseconds(16667 / speed),
                     Clock::now() - std::chrono::milliseconds(100));
    }
    std::vector<std::string> clicks;
    input.Feed(ReplayRecorder::InputsOf(replay, next, result.frames, clicks));
    // The level's buttons clicked before this frame; one that is not there means the run has parted.
    bool clicked = true;
    for (const std::string& path : clicks) {
      engine::Button* button =
          levelObject ? ReplayRecorder::ButtonAt(levelObject.Get()->scene(), path) : nullptr;
      // Once one click fails, the rest are not tried.
      clicked = clicked && button != nullptr && button->Click();
    }
    if (!clicked) {
      // The tick for this frame has not run yet, hence the + 1: frames are counted from 1, as in
      // the hash check below, where the count has already gone up.
      result.mismatchFrame = result.frames + 1;
      break;
    }
    world.Tick(Game::kFrameSeconds);
    ++result.frames;
    if (result.frames % protocol::Replay::kHashEvery == 0 && levelObject) {
      const uint64_t hash = world.HashState(levelObject.Get()->scene());
      // The first hash belongs to frame kHashEvery and has index 0, the one at twice kHashEvery
      // index 1. A replay with too few hashes counts as a mismatch at the first one lacking.
      const size_t index = result.frames / protocol::Replay::kHashEvery - 1;
      if (index >= replay.hashes.size() || replay.hashes[index] != hash) {
        result.mismatchFrame = result.frames;
        break;
      }
    }
    if (!levelObject) break;
  }
  // Looked up anew, since the manager found at the start may have gone during the run. Without one
  // the summary keeps its initial values.
  if (LevelManager* end = world.FindFirst<LevelManager>()) {
    result.summary = ReplayRecorder::SummaryOf(world, *end);
    // The clock was set to the recorded start, so only the time played since then is counted.
    result.summary.levelSeconds = world.time().time() - c.time;
  }
  // A run cut short by a signal or a closed window is compared as well, so its summary usually
  // differs from the claimed one.
  result.summaryDiffers = !result.mismatchFrame && result.summary != replay.summary;
  return result;
}

// Failures before playing give one line on standard error and exit code 1. Once Play has been
// called the summary line is printed whatever came of it, a refusal included.
int ReplayPlayer::RunFile(const std::string& file, bool headless) {
  const engine::Log::Capture log;
  std::string problem;
  const std::optional<std::string> bytes =
      engine::ReadRegularFile(file, protocol::Replay::kMostBytes, problem);
  if (!bytes) {
    std::fprintf(stderr, "skirmish: the replay %s cannot be read: %s\n", file.c_str(), problem.c_str());
    return 1;
  }
  const std::optional<protocol::Replay> replay = protocol::Replay::Decode(*bytes, problem);
  if (!replay) {
    std::fprintf(stderr, "skirmish: the replay %s is refused: %s\n", file.c_str(), problem.c_str());
    return 1;
  }
  const std::optional<Identity::Content> content = Identity::FindContent(Identity::ProgramFile(), problem);
  if (!content) {
    std::fprintf(stderr, "skirmish: %s\n", problem.c_str());
    return 1;
  }
  const bool window = !headless && Game::HasDisplay();
  const Result result = Play(*replay, *content, window);
  if (!result.refused.empty())
    std::fprintf(stderr, "skirmish: the replay %s is refused: %s\n", file.c_str(), result.refused.c_str());
  if (result.mismatchFrame)
    std::fprintf(stderr, "skirmish: the replay %s diverges at frame %u: its state hash differs there\n",
                 file.c_str(), *result.mismatchFrame);
  std::printf("run summary: %s\n", result.SummaryLine(*replay, log.Count(engine::Log::Level::Error)).c_str());
  std::fflush(stdout);
  // A signal takes precedence over the verdict: SIGINT, number 2, gives 130.
  if (QuitSignals::received() != 0) return QuitSignals::ExitCode(QuitSignals::received());
  // In a window only a refusal or a mismatched frame is a failure, so a viewer who closes it
  // halfway still gets 0. A headless run has to reproduce the replay.
  return result.reproduced() || (window && !result.mismatchFrame && result.refused.empty()) ? 0 : 1;
}

// Answers with one line of JSON on standard output in every case, and exits with 0 only when
// `verified` is true. The answer starts as not verified, so the failing branches need only add
// their error.
int ReplayPlayer::RunVerify() {
  const engine::Log::Capture log;
  nlohmann::json answer = {{"verified", false}};
  std::string problem;
  const std::optional<std::string> bytes = ReadAll(STDIN_FILENO, protocol::Replay::kMostBytes);
  // Declared out here because it is filled in a condition below and still needed in the last
  // branch.
  std::optional<protocol::Replay> replay;
  if (!bytes) {
    answer["error"] = "the replay cannot be read from standard input";
  } else if (replay = protocol::Replay::Decode(*bytes, problem); !replay) {
    answer["error"] = problem;
  } else if (const std::optional<Identity::Content> content =
                 Identity::FindContent(Identity::ProgramFile(), problem);
             !content) {
    answer["error"] = problem;
  } else {
    const Result result = Play(*replay, *content);
    // This replaces the whole answer, the initial `verified` too, so that field has to be set
    // again after it.
    answer = nlohmann::json::parse(result.SummaryLine(*replay, log.Count(engine::Log::Level::Error)));
    answer["verified"] = result.reproduced();
    if (!result.refused.empty()) answer["error"] = result.refused;
  }
  std::printf("%s\n", answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  std::fflush(stdout);
  return answer["verified"].get<bool>() ? 0 : 1;
}

}  // namespace app
