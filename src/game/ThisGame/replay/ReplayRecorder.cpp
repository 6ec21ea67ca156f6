/*
 * Turns each level run into a replay, driven by EndFrame. A level object other than the one in
 * level_ begins a run (Start), the same one adds a frame (Record), and its end, loss or
 * replacement closes the run (Finish), which writes the file and answers the waiting callbacks.
 * Clicks arrive through a listener at other moments and wait in clicks_ until Record gives them
 * their place. The static functions convert between the game's objects and the replay's form, in
 * both directions for the character, the inputs and the button paths.
 */
#include "game/ThisGame/replay/ReplayRecorder.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ButtonClicks.hpp"
#include "game/ThisGame/data/CharacterData.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "kits/touch/InputState.hpp"

namespace {

protocol::ReplayInput InputOf(const touch::InputChange& change, uint32_t frame) {
  protocol::ReplayInput input;
  input.frame = frame;
  input.kind = static_cast<protocol::ReplayInput::Kind>(change.kind);
  input.name = change.name;
  input.keyCode = change.keyCode;
  input.value = change.value;
  input.locked = change.locked;
  return input;
}

bool Over(const LevelManager& level) {
  return level.currentState == LevelStates::GameOver || level.currentState == LevelStates::GameWin;
}

// Replays sort by their names, which start with when they were made (wall time names the file
// only: nothing of it reaches the game).
std::string FileName(const std::string& level) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // Padded to three digits, so that 7 ms reads "007" and sorts before "045". Write relies on the
  // order of the names to find the oldest files.
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(millis));
  // Whatever is not a letter or digit becomes an underscore, so a slash in the level's name cannot
  // make another folder: "Cave 3/b" gives "Cave_3_b". The cast is needed because isalnum is
  // undefined for negative characters.
  std::string safe;
  for (char c : level)
    safe += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return std::string(stamp) + "." + fraction + "-" + safe + ".replay";
}

}  // namespace

// InputOf and InputsOf cast between the two enums by number, so a change that moves CursorLock in
// just one of them stops the build here.
static_assert(static_cast<int>(touch::InputChange::Kind::CursorLock) ==
                  static_cast<int>(protocol::ReplayInput::Kind::CursorLock),
              "a replay's input kinds are the rig's");

ReplayRecorder::ReplayRecorder(engine::World& world, Options options)
    : world_(world), options_(std::move(options)) {}

ReplayRecorder::~ReplayRecorder() {
  // A level still under way when the world ends is kept as far as it went.
  if (recording_) Finish(true);
}

// Depends on nothing but its arguments, so the same run seed and index give the same level seed
// again. The sums and products are meant to wrap at 64 bits, which unsigned arithmetic allows.
uint64_t ReplayRecorder::LevelSeed(uint64_t seed, uint64_t index) {
  // splitmix64: neighbouring seeds and indices give unrelated sequences.
  uint64_t z = seed + (index + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

protocol::Replay::Character ReplayRecorder::CharacterOf(const CharacterData& data) {
  protocol::Replay::Character character;
  const Character selected = data.SelectedCharacter();
  character.name = selected.name;
  // An upgrade type the character does not have leaves its two fields as the new replay character
  // holds them.
  for (const Upgrade& upgrade : selected.upgrades.items()) {
    switch (upgrade.type) {
      case UpgradeType::Health:
        character.health = upgrade.currentValue();
        character.healthUpgrade = upgrade.currentUpgrade();
        break;
      case UpgradeType::Speed:
        character.speed = upgrade.currentValue();
        character.speedUpgrade = upgrade.currentUpgrade();
        break;
      case UpgradeType::Attack:
        character.attack = upgrade.currentValue();
        character.attackUpgrade = upgrade.currentUpgrade();
        break;
    }
  }
  return character;
}

bool ReplayRecorder::ApplyCharacter(const protocol::Replay::Character& character, CharacterData& data,
                                    std::string& error) {
  // The search comes before any change, so an unknown name leaves the data as it was. The distance
  // from the beginning is the index to select: the third character gives 2.
  const std::vector<Character>& characters = data.Characters();
  const auto found = std::find_if(characters.begin(), characters.end(),
                                  [&](const Character& each) { return each.name == character.name; });
  if (found == characters.end()) {
    error = "the game has no character '" + character.name + "'";
    return false;
  }
  data.SetSelectedCharacterIndex(static_cast<int32_t>(found - characters.begin()));
  for (Upgrade& upgrade : found->upgrades) {
    switch (upgrade.type) {
      case UpgradeType::Health:
        upgrade.SetCurrentValue(character.health);
        upgrade.SetCurrentUpgrade(character.healthUpgrade);
        break;
      case UpgradeType::Speed:
        upgrade.SetCurrentValue(character.speed);
        upgrade.SetCurrentUpgrade(character.speedUpgrade);
        break;
      case UpgradeType::Attack:
        upgrade.SetCurrentValue(character.attack);
        upgrade.SetCurrentUpgrade(character.attackUpgrade);
        break;
    }
  }
  return true;
}

// Climbs from the object to its root, noting its place among its siblings at each step, then
// writes the places in reverse. For the third child of the first child of the fourth root it
// collects 2, 0, 3 and returns "3/0/2".
std::string ReplayRecorder::PathOf(const engine::SceneObject& object) {
  std::vector<size_t> indices;
  for (const engine::SceneObject* at = &object; at != nullptr; at = at->parent()) {
    const engine::SceneObject* parent = at->parent();
    size_t index = 0;
    if (parent != nullptr) {
      while (index < parent->childCount() && &parent->child(index) != at)
        ++index;
    } else {
      const engine::Scene& scene = at->scene();
      while (index < scene.rootCount() && &scene.root(index) != at)
        ++index;
    }
    indices.push_back(index);
  }
  std::string path;
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    path += (path.empty() ? "" : "/") + std::to_string(*it);
  return path;
}

// While `at` is null the number picks a root of the scene, afterwards a child of `at`. The result
// is null for an empty path, for a part that is not wholly a number ("3x", or the gap in "3//2"),
// for an index past the end, and for an object without a button.
engine::Button* ReplayRecorder::ButtonAt(const engine::Scene& scene, std::string_view path) {
  engine::SceneObject* at = nullptr;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    size_t index = 0;
    const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), index);
    if (failure != std::errc() || end != part.data() + part.size()) return nullptr;
    const size_t count = at == nullptr ? scene.rootCount() : at->childCount();
    if (index >= count) return nullptr;
    at = at == nullptr ? &scene.root(index) : &at->child(index);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at != nullptr ? at->GetComponent<engine::Button>() : nullptr;
}

// `next` moves only over inputs of exactly this frame, so frames must be asked for in rising
// order, leaving out none that has inputs. With inputs at frames 0, 0 and 2, asking for 0 moves
// `next` from 0 to 2, asking for 1 returns nothing and asking for 2 returns the last. `clicks` is
// added to, not emptied first.
std::vector<touch::InputChange> ReplayRecorder::InputsOf(const protocol::Replay& replay, size_t& next,
                                                         uint32_t frame, std::vector<std::string>& clicks) {
  std::vector<touch::InputChange> changes;
  for (; next < replay.inputs.size() && replay.inputs[next].frame == frame; ++next) {
    const protocol::ReplayInput& input = replay.inputs[next];
    if (input.kind == protocol::ReplayInput::Kind::Click) {
      clicks.push_back(input.name);
      continue;
    }
    changes.push_back({static_cast<touch::InputChange::Kind>(input.kind), input.name, input.keyCode,
                       input.value, input.locked});
  }
  return changes;
}

bool ReplayRecorder::IsLevelScene(std::string_view name) {
  if (name == ChallengeMode::kSceneName) return true;
  // Without level data only the challenge scene counts as a level.
  const std::shared_ptr<LevelData> levels = DataHolder::GetLevelData();
  return levels && std::any_of(levels->levels.begin(), levels->levels.end(),
                               [&](const Level& level) { return level.sceneName == name; });
}

// Kills and score are the same count here. The seconds are not set: Record adds them after its
// call. With neither mode in the world only the state is filled in.
protocol::Replay::Summary ReplayRecorder::SummaryOf(engine::World& world, const LevelManager& level) {
  protocol::Replay::Summary summary;
  summary.state = std::string(engine::NameOf(level.currentState));
  if (const ChallengeMode* challenge = world.FindFirst<ChallengeMode>()) {
    summary.mode = "challenge";
    summary.kills = summary.score = challenge->enemiesDead;
  } else if (const StoryMode* story = world.FindFirst<StoryMode>()) {
    summary.mode = "story";
    summary.kills = summary.score = story->enemiesDead;
  }
  return summary;
}

void ReplayRecorder::EndFrame(engine::World& world) {
  LevelManager* level = world.FindFirst<LevelManager>();
  // level_ still names the level after its run has finished, so one that is over but still in the
  // world counts as the same and is not started again.
  const bool sameLevel = level != nullptr && level_.Get() == &level->sceneObject();
  // The old run is closed before Start replaces replay_, which Finish still has to write and hand
  // out.
  if (recording_ && !sameLevel) Finish();
  if (level == nullptr) return;
  if (!sameLevel) {
    // The frame that brought the level in is not recorded itself; the replay's frame 0 is the one
    // after it.
    Start(world, *level);
    return;
  }
  if (recording_) Record(world, *level);
}

void ReplayRecorder::Start(engine::World& world, LevelManager& level) {
  level_ = level.sceneObject();
  recording_ = true;
  // The count rises after its old value is passed on, so the first level has index 0. It rises for
  // every level started, also for one whose replay is never written.
  const uint64_t seed = LevelSeed(options_.seed, levelsStarted_++);
  world.random().Seed(seed);
  protocol::Replay& replay = replay_.emplace();
  replay.build = options_.build;
  replay.contentSha256 = options_.contentSha256;
  replay.architecture = std::string(protocol::Replay::ThisArchitecture());
  replay.seed = seed;
  replay.level = level.sceneObject().scene().name();
  const engine::World::Clock clock = world.clock();
  // The starting point for later sums: Record takes the level's seconds from its time, and Clicked
  // tells frames apart by its frame count.
  replay.clock = {clock.time,      clock.unscaledTime,   clock.frameCount,
                  clock.timeScale, clock.fixedRemainder, clock.suspensions};
  if (std::shared_ptr<CharacterData> data = DataHolder::GetCharacterData())
    replay.character = CharacterOf(*data);
  replay.summary = SummaryOf(world, level);
  // What the rig took in before now belongs to the frames before the level.
  world.Get<touch::InputState>().SetRecording(true);
  clicks_.clear();
  world.Get<engine::ButtonClicks>().listener = [this](engine::Button& button) { Clicked(button); };
}

void ReplayRecorder::Clicked(engine::Button& button) {
  // Paths are counted within the level's scene, so a click on a button of another scene is left
  // out.
  if (!recording_ || !level_ || &button.sceneObject().scene() != &level_.Get()->scene()) return;
  // Between frames it comes before the frame about to run; during one (the pointer's, drawn), before
  // the next.
  const int64_t started = replay_->clock.frameCount + replay_->frames;
  // With a clock that began at 100 and 5 frames recorded, `started` is 105. A click while the
  // world still counts 105 belongs to frame 5, about to run; at 106 that frame is already running,
  // so the click goes to frame 6.
  const bool inAFrame = world_.time().frameCount() > started;
  protocol::ReplayInput click;
  click.frame = replay_->frames + (inAFrame ? 1 : 0);
  click.kind = protocol::ReplayInput::Kind::Click;
  click.name = PathOf(button.sceneObject());
  clicks_.push_back(std::move(click));
}

void ReplayRecorder::Record(engine::World& world, LevelManager& level) {
  protocol::Replay& replay = *replay_;
  // `frame` is the index of the frame just ended, while replay.frames already counts it.
  const uint32_t frame = replay.frames++;
  // The clicks before this frame, then what the rig took in during it; those of the next wait.
  auto before =
      std::stable_partition(clicks_.begin(), clicks_.end(),
                            [&](const protocol::ReplayInput& click) { return click.frame <= frame; });
  for (auto it = clicks_.begin(); it != before; ++it) {
    // InputsOf needs the inputs in rising frame order, so a click with an earlier number is raised
    // to this frame.
    it->frame = frame;
    replay.inputs.push_back(std::move(*it));
  }
  clicks_.erase(clicks_.begin(), before);
  for (const touch::InputChange& change : world.Get<touch::InputState>().TakeRecorded())
    replay.inputs.push_back(InputOf(change, frame));
  // Counted from 1: with a hash every 60 frames, the first is taken after the frame with index 59.
  if (replay.frames % protocol::Replay::kHashEvery == 0)
    replay.hashes.push_back(world.HashState(level.sceneObject().scene()));
  replay.summary = SummaryOf(world, level);
  replay.summary.levelSeconds = world.time().time() - replay.clock.time;
  // Comes last, so that the finished replay holds this frame's inputs and summary. A run that
  // reaches the frame limit ends here too, even if the level goes on.
  if (Over(level) || replay.frames >= protocol::Replay::kMostFrames) Finish();
}

void ReplayRecorder::Finish(bool worldEnding) {
  // Cleared before the callbacks run, so one that calls WhenFinished again is answered at once
  // instead of being queued.
  recording_ = false;
  // A level left on its first frame played nothing worth keeping.
  if (replay_ && replay_->frames > 0) Write();
  // At the world's end the rig may be gone already, and nobody waits any more.
  if (worldEnding) return;
  world_.Get<touch::InputState>().SetRecording(false);
  world_.Get<engine::ButtonClicks>().listener = nullptr;
  // The list is emptied before the calls, so each callback runs once. The pointer they get leads
  // into replay_, which the next Start replaces: a callback must copy what it wants to keep.
  std::vector<Then> waiting;
  waiting.swap(waiting_);
  for (const Then& then : waiting)
    then(&*replay_);
}

void ReplayRecorder::WhenFinished(Then then) {
  if (recording_) {
    waiting_.push_back(std::move(then));
  } else {
    then(replay_ ? &*replay_ : nullptr);
  }
}

void ReplayRecorder::Write() const {
  if (options_.dataDir.empty()) return;
  const std::filesystem::path folder = options_.dataDir / kFolder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    engine::Log::Warning("replay: the folder " + folder.string() + " cannot be made (" + error.message() +
                         "); this run's replay is not kept");
    return;
  }
  std::string problem;
  const std::filesystem::path file = folder / FileName(replay_->level);
  // A failed write returns before the clearing out below, so the older replays stay.
  if (!engine::WriteRegularFile(file, replay_->Encode(), problem)) {
    engine::Log::Warning("replay: " + file.string() + " cannot be written: " + problem);
    return;
  }
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == ".replay") kept.push_back(entry.path());
  }
  std::sort(kept.begin(), kept.end());
  // The oldest names come first, and the new file is counted: with 23 files and 20 to keep, `i`
  // runs from 0 to 2. Adding kKept instead of subtracting it from the size avoids wrapping below
  // zero when there are fewer files.
  for (size_t i = 0; i + kKept < kept.size(); ++i)
    std::filesystem::remove(kept[i], error);
}
