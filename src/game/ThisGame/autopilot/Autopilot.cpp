#include "game/ThisGame/autopilot/Autopilot.hpp"

#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/Harrowdale/HeyzapMediation/ConsentQuestion.hpp"
#include "game/Harrowdale/HeyzapMediation/HouseAdView.hpp"
#include "game/ThisGame/autopilot/AutopilotControls.hpp"
#include "game/ThisGame/level/ChallengeMode.hpp"
#include "game/ThisGame/level/ControlsHint.hpp"
#include "game/ThisGame/level/LevelManager.hpp"
#include "game/ThisGame/level/MenuInterface.hpp"
#include "game/ThisGame/level/RunReward.hpp"
#include "game/ThisGame/level/StoryMode.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/ScriptedInput.hpp"

namespace {

// Seconds a player looks at the menu before pressing a button.
constexpr double kMenuLook = 1.0;
// Seconds the end screen is looked at before the run is over.
constexpr double kEndLook = 1.0;
// After the challenge is lost: when the backend is first asked for the score, how often again,
// and when it is given up.
constexpr double kFirstScoreCheck = 0.5;
constexpr double kScoreCheckEvery = 1.0;
constexpr double kScoreCheckGiveUp = 10.0;

}  // namespace

Autopilot::Autopilot(engine::World& world, uint64_t seed, AutopilotFighter::Skill skill)
    : world_(world),
      random_(seed),
      input_(std::make_unique<touch::ScriptedInput>(world)),
      controls_(std::make_unique<AutopilotControls>(*input_)),
      fighter_(std::make_unique<AutopilotFighter>(world, *controls_, random_, skill)) {}

Autopilot::~Autopilot() = default;

Autopilot::Report Autopilot::report() const {
  Report report = report_;
  report.grenadesThrown = fighter_->grenadesThrown();
  return report;
}

void Autopilot::PlayWithFingers() {
  fingers_ = true;
  world_.Get<touch::InputState>();  // takes the fingers in, headless as in a window
  controls_->PlayWithFingers(world_);
}

void Autopilot::Think() {
  if (thoughtAfterFrame_ == world_.time().frameCount()) return;
  thoughtAfterFrame_ = world_.time().frameCount();
  controls_->LetGo();
  // A touch player's thumbs: a touch screen has no cursor to free, so looking always works, in a
  // window as headless (fingers say so themselves).
  if (!fingers_) input_->SetCursorLocked(true);
  if (!finished_ && !WatchTheAd() && !ReadTheControls()) {
    if (world_.FindFirst<LevelManager>() != nullptr) {
      InLevel();
    } else if (MenuInterface* menu = world_.FindFirst<MenuInterface>()) {
      InMenu(*menu);
    }
  }
  controls_->Report();
}

void Autopilot::InMenu(MenuInterface& menu) {
  if (menu_.Get() != &menu) {
    menu_ = menu;
    menuSeenAt_ = world_.time().time();
    menuClicked_ = false;
  }
  if (menuClicked_ || world_.time().time() - menuSeenAt_ < kMenuLook) return;
  // A question over the menu is answered first, as a player must before the buttons under it.
  if (AnswerTheAdQuestion()) {
    menuSeenAt_ = world_.time().time();
    return;
  }
  // Pressed once, as a player taps it: a second press would start a second load.
  if (engine::Button* button = menu.challengeModeButton.Get(); button != nullptr && button->Click())
    menuClicked_ = true;
}

bool Autopilot::ReadTheControls() {
  for (ControlsHint* hint : world_.FindAll<ControlsHint>()) {
    if (!hint->showing()) continue;
    // Read, then a tap on it, as a new player does.
    if (engine::Button* dismiss = hint->dismissButton.Get(); dismiss == nullptr || !dismiss->Click())
      hint->Dismiss();
    return true;
  }
  return false;
}

bool Autopilot::WatchTheAd() {
  for (auto* view : world_.FindAll<Harrowdale::HeyzapMediation::HouseAdView>()) {
    if (!view->showingAd()) continue;
    // The game stands still under the ad; it is closed as soon as it offers its close.
    if (engine::Button* close = view->closeButton(); close != nullptr && close->isActiveAndEnabled())
      close->Click();
    return true;
  }
  return false;
}

bool Autopilot::AnswerTheAdQuestion() {
  auto* question = world_.FindFirst<Harrowdale::HeyzapMediation::ConsentQuestion>();
  engine::SceneObject* panel = question != nullptr ? question->panel.Get() : nullptr;
  if (panel == nullptr || !panel->activeInHierarchy()) return false;
  // Personalised ads are declined, which is also what an unanswered question means.
  const engine::Transform* decline = panel->transform().Find("Decline");
  auto* button = decline != nullptr ? decline->sceneObject().GetComponent<engine::Button>() : nullptr;
  if (button == nullptr || !button->Click()) question->OnClick_Decline();
  return true;
}

void Autopilot::InLevel() {
  LevelManager& level = *world_.FindFirst<LevelManager>();
  if (levelObject_.Get() != &level.sceneObject()) {
    levelObject_ = level.sceneObject();
    report_ = Report{};
    report_.level = level.sceneObject().scene().name();
    levelStartedAt_ = world_.time().time();
    endedAt_ = -1.0;
    *scoreCheck_ = ScoreCheck{};
  }
  report_.state = level.currentState;
  const bool over = level.currentState == LevelStates::GameOver || level.currentState == LevelStates::GameWin;
  // Counted up to the end of the level: the score submitted is the one at the player's death, and a
  // grenade going off after it kills for nobody's score.
  if (!over || endedAt_ < 0.0) {
    if (const ChallengeMode* challenge = world_.FindFirst<ChallengeMode>()) {
      report_.challenge = true;
      report_.kills = report_.score = challenge->enemiesDead;
    } else if (const StoryMode* story = world_.FindFirst<StoryMode>()) {
      report_.kills = report_.score = story->enemiesDead;
    }
  }
  if (!over) report_.levelSeconds = world_.time().time() - levelStartedAt_;
  if (const RunReward* reward = world_.FindFirst<RunReward>(); reward != nullptr && reward->paid)
    report_.earned = reward->earned;
  if (level.currentState == LevelStates::GamePlay) fighter_->Think();
  if (over) AtTheEnd();
}

void Autopilot::AtTheEnd() {
  const double now = world_.time().time();
  if (endedAt_ < 0.0) {
    endedAt_ = now;
    nextScoreCheckAt_ = now + kFirstScoreCheck;
  }
  if (!report_.challenge || report_.state != LevelStates::GameOver) {
    finished_ = now - endedAt_ >= kEndLook;
    return;
  }
  CheckScore();
  const bool given = scoreCheck_->answered && scoreCheck_->stored >= report_.score;
  report_.scoreSubmitted = given;
  const bool noBackend = world_.FindFirst<PlayFabManager>() == nullptr || !PlayFabManager::isLoggedIn;
  finished_ = now - endedAt_ >= kEndLook && (given || noBackend || now - endedAt_ >= kScoreCheckGiveUp);
}

void Autopilot::CheckScore() {
  PlayFabManager* manager = world_.FindFirst<PlayFabManager>();
  const double now = world_.time().time();
  if (manager == nullptr || !PlayFabManager::isLoggedIn || now < nextScoreCheckAt_) return;
  if (scoreCheck_->asked && !scoreCheck_->answered) return;
  if (scoreCheck_->answered && scoreCheck_->stored >= report_.score) return;
  nextScoreCheckAt_ = now + kScoreCheckEvery;
  scoreCheck_->asked = true;
  scoreCheck_->answered = false;
  // The statistic may keep the best of every run rather than the last, so at least the score.
  manager->GetLeaderboardAroundPlayerRequest(
      ChallengeMode::kLeaderboardName,
      [check = scoreCheck_](const protocol::GetLeaderboardAroundPlayerResult& result) {
        check->answered = true;
        check->stored = result.Leaderboard.empty() ? -1 : result.Leaderboard.front().StatValue;
      },
      [check = scoreCheck_](const playfab::PlayFabError&) { check->answered = true; });
}
