#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "game/ThisGame/autopilot/AutopilotFighter.hpp"
#include "game/ThisGame/level/LevelStates.hpp"

namespace engine {
class World;
}
namespace touch {
class ScriptedInput;
}
class AutopilotControls;
class MenuInterface;

// A bot that plays the game from wherever it starts as a player would: it waits out the splash,
// presses the challenge button of the main menu, fights in the level through the touch rig (see
// AutopilotFighter), closes an ad as soon as it may, dismisses the first run's controls, and is done when the
// level is over: a story stage won or lost, or the challenge lost and its score either on the backend or
// known not to get there.
//
// Call Think before each frame: it looks at the world as the last frame left it and sets the controls
// the next frame takes in (a second call before the same frame changes nothing). Everything it does follows
// from the world and its seed, so a run with a fixed frame time replays exactly.
class Autopilot {
 public:
  // What the run came to.
  struct Report {
    // The level scene played, empty while none was reached.
    std::string level;
    bool challenge = false;
    // The level's state when the run ended.
    LevelStates state = LevelStates::None;
    // Enemies dead in the level when it ended, as the mode counts them; the challenge's score.
    int kills = 0;
    int score = 0;
    // The backend holds the challenge's score: the player's entry of the leaderboard reads it.
    bool scoreSubmitted = false;
    // Game seconds from the level's first frame to its end (or to now).
    double levelSeconds = 0.0;
    int grenadesThrown = 0;
    // The money the run paid (RunReward), 0 until the level ended.
    int earned = 0;
  };

  Autopilot(engine::World& world, uint64_t seed, AutopilotFighter::Skill skill = {});
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Plays the fight with fingers on the on-screen controls, at their places on the screen, as a
  // phone's player does, instead of through the rig's names (the menus' buttons are pressed alike).
  void PlayWithFingers();

  void Think();
  bool finished() const { return finished_; }
  Report report() const;

 private:
  // Answers of the backend may come after the autopilot is gone: they write here.
  struct ScoreCheck {
    bool asked = false;
    bool answered = false;
    int stored = -1;
  };

  void InMenu(MenuInterface& menu);
  bool AnswerTheAdQuestion();
  // Whether a full-screen ad covers the game, which the autopilot then only closes, when it may.
  bool WatchTheAd();
  // Whether the first run's controls are up, which the autopilot then dismisses.
  bool ReadTheControls();
  void InLevel();
  void AtTheEnd();
  void CheckScore();

  engine::World& world_;
  engine::Random random_;
  std::unique_ptr<touch::ScriptedInput> input_;
  std::unique_ptr<AutopilotControls> controls_;
  std::unique_ptr<AutopilotFighter> fighter_;

  engine::Ref<MenuInterface> menu_;
  double menuSeenAt_ = 0.0;
  bool menuClicked_ = false;

  Report report_;
  engine::Ref<engine::SceneObject> levelObject_;
  double levelStartedAt_ = 0.0;
  double endedAt_ = -1.0;
  double nextScoreCheckAt_ = 0.0;
  std::shared_ptr<ScoreCheck> scoreCheck_ = std::make_shared<ScoreCheck>();
  bool finished_ = false;
  bool fingers_ = false;
  int64_t thoughtAfterFrame_ = -1;
};
