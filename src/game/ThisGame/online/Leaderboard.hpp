#pragma once

#include <array>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/online/PlayFabManager.hpp"

// Shows the top three players of one backend statistic. Refreshes when enabled, after every login
// attempt and after every confirmed name change; its content (the first child of its object) shows
// only while logged in.
class Leaderboard : public engine::Behaviour {
 public:
  // One entry of the board as shown.
  struct PlayerStats {
    std::string displayName;
    std::string score;  // the value as decimal digits
  };
  static constexpr std::string_view NO_ENTRY = "---";

  engine::Ref<engine::Text> player1name;
  engine::Ref<engine::Text> player2name;
  engine::Ref<engine::Text> player3name;
  engine::Ref<engine::Text> player1score;
  engine::Ref<engine::Text> player2score;
  engine::Ref<engine::Text> player3score;
  engine::Ref<engine::SceneObject> spinner;
  std::string leaderboardName;

  void RefreshLeaderboard();
  // For the login event: the outcome does not matter, the board asks again either way.
  void RefreshLeaderboard(bool loggedIn);

  static void Describe(engine::TypeBuilder<Leaderboard, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;

 private:
  void OnRequestSuccess(const protocol::GetLeaderboardResult& result);
  void OnRequestFailed(const playfab::PlayFabError& error);
  void ShowSpinner(bool shown);
  std::array<engine::Ref<engine::Text>, 3> names() const { return {player1name, player2name, player3name}; }
  std::array<engine::Ref<engine::Text>, 3> scores() const {
    return {player1score, player2score, player3score};
  }

  engine::Subscription login_{*this, PlayFabManager::OnPlayfabLogin,
                              static_cast<void (Leaderboard::*)(bool)>(&Leaderboard::RefreshLeaderboard)};
  engine::Subscription nameChange_{*this, PlayFabManager::OnUsernameChange,
                                   static_cast<void (Leaderboard::*)()>(&Leaderboard::RefreshLeaderboard)};
};
