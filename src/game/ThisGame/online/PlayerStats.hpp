#pragma once

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

// Shows the player's own value, rank (from 1) and name in one backend statistic. Refreshes like
// Leaderboard; its content (the first child of its object) shows only while logged in.
class PlayerStats : public engine::Behaviour {
 public:
  static constexpr std::string_view NOT_LOGGED_IN = ": You r not logged in.";

  engine::Ref<engine::Text> _totalKills;
  engine::Ref<engine::Text> _rank;
  engine::Ref<engine::Text> _playerName;
  engine::Ref<engine::SceneObject> spinner;
  std::string leaderboardName = "highscore";

  void RefreshLeaderboard();
  // For the login event: the outcome does not matter, the display asks again either way.
  void RefreshLeaderboard(bool loggedIn);

  static void Describe(engine::TypeBuilder<PlayerStats, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void OnRequestSuccess(const protocol::GetLeaderboardAroundPlayerResult& result);
  void OnRequestFailed(const playfab::PlayFabError& error);
  void ShowSpinner(bool shown);

  engine::Subscription login_{*this, PlayFabManager::OnPlayfabLogin,
                              static_cast<void (PlayerStats::*)(bool)>(&PlayerStats::RefreshLeaderboard)};
  engine::Subscription nameChange_{*this, PlayFabManager::OnUsernameChange,
                                   static_cast<void (PlayerStats::*)()>(&PlayerStats::RefreshLeaderboard)};
};
