#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subsystem.hpp"
#include "kits/touch/InputChange.hpp"
#include "protocol/Replay.hpp"

namespace engine {
class Button;
class Scene;
class SceneObject;
class World;
}  // namespace engine
class CharacterData;
class LevelManager;

// Records every level run as a replay: at the end of the frame a level's scene came in, it starts
// the level's own random sequence (from the run's seed and how many levels came before) and notes
// the clock and the character with its upgrades; then, frame by frame, what the input rig took in,
// and after every 60th frame a hash of the level scene's state. When the level is won or lost (or
// left, or the world ends) the replay is finished and written into the data folder's "replays",
// where the last 20 are kept.
class ReplayRecorder final : public engine::Subsystem {
 public:
  static constexpr size_t kKept = 20;
  static constexpr const char* kFolder = "replays";

  struct Options {
    std::string build;
    std::string contentSha256;
    uint64_t seed = 0;
    // Where replays are written; empty keeps none on disk.
    std::filesystem::path dataDir;
  };

  ReplayRecorder(engine::World& world, Options options);
  ~ReplayRecorder() override;

  // The replay of the level run that ended last (or of the one under way, so far), if any.
  const std::optional<protocol::Replay>& lastReplay() const { return replay_; }
  bool recording() const { return recording_; }
  // Calls `then` with the replay of the level under way once it is finished (at the end of the frame
  // it is won or lost in), or at once with the last one (null for none) when none is under way. A
  // world that ends first drops it.
  using Then = std::function<void(const protocol::Replay* replay)>;
  void WhenFinished(Then then);

  // The random sequence of the `index`th level of a run with this seed (the first is 0).
  static uint64_t LevelSeed(uint64_t seed, uint64_t index);
  // The selected character as a replay names it, and the other way round: false, with `error`
  // saying why, when the data holds no character of that name.
  static protocol::Replay::Character CharacterOf(const CharacterData& data);
  static bool ApplyCharacter(const protocol::Replay::Character& character, CharacterData& data,
                             std::string& error);
  // A button's path in its scene, as replays name the buttons clicked: the child indices from the
  // scene's roots down ("3/0/2"); and the button at such a path, or null.
  static std::string PathOf(const engine::SceneObject& object);
  static engine::Button* ButtonAt(const engine::Scene& scene, std::string_view path);
  // The replay's inputs of `frame` as the rig takes them in, from `next` on (which moves past them);
  // its clicks go to `clicks`.
  static std::vector<touch::InputChange> InputsOf(const protocol::Replay& replay, size_t& next,
                                                  uint32_t frame, std::vector<std::string>& clicks);
  // Whether the scene is one of the game's levels (a story stage or the challenge), the only scenes
  // a replay may start.
  static bool IsLevelScene(std::string_view name);
  // The level's summary as a replay holds it.
  static protocol::Replay::Summary SummaryOf(engine::World& world, const LevelManager& level);

  void EndFrame(engine::World& world) override;
  engine::FrameOrder frameOrder() const override { return engine::FrameOrder::Simulation; }

 private:
  void Start(engine::World& world, LevelManager& level);
  void Record(engine::World& world, LevelManager& level);
  void Finish(bool worldEnding = false);
  void Write() const;
  void Clicked(engine::Button& button);

  engine::World& world_;
  Options options_;
  uint64_t levelsStarted_ = 0;
  bool recording_ = false;
  engine::Ref<engine::SceneObject> level_;
  std::optional<protocol::Replay> replay_;
  std::vector<Then> waiting_;
  // Clicks of the level's buttons not yet placed among the inputs, each with its frame: before the
  // frame about to run, or, in the middle of one, before the next.
  std::vector<protocol::ReplayInput> clicks_;
};
