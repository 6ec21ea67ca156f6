/*
 * Shows the player's own entry of one statistic in three texts. Enabling, login attempts and name
 * changes lead to the same RefreshLeaderboard without arguments, which asks PlayFabManager for the
 * entry only while logged in. Both answer handlers stop the spinner, and a failure hides the
 * content until a later refresh made while logged in.
 */
#include "game/ThisGame/online/PlayerStats.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/online/OnlineContent.hpp"

void PlayerStats::Describe(engine::TypeBuilder<PlayerStats, engine::Behaviour>& t) {
  t.Field("_totalKills", &PlayerStats::_totalKills);
  t.Field("_rank", &PlayerStats::_rank);
  t.Field("_playerName", &PlayerStats::_playerName);
  t.Field("spinner", &PlayerStats::spinner);
  t.Field("leaderboardName", &PlayerStats::leaderboardName);
  t.Operation("RefreshLeaderboard", static_cast<void (PlayerStats::*)()>(&PlayerStats::RefreshLeaderboard));
}

void PlayerStats::OnCreate() {
  ShowSpinner(false);
}

void PlayerStats::OnEnable() {
  RefreshLeaderboard();
}

void PlayerStats::RefreshLeaderboard(bool) {
  RefreshLeaderboard();
}

void PlayerStats::RefreshLeaderboard() {
  if (!PlayFabManager::isLoggedIn) {
    // The object's name comes first: on an object named Stats the line reads "Stats: You r not
    // logged in."
    engine::Log::Debug(sceneObject().name() + std::string(NOT_LOGGED_IN));
    OnlineContent::Show(*this, false);
    return;
  }
  OnlineContent::Show(*this, true);
  ShowSpinner(true);
  // Through the Ref, an answer that comes after this display is destroyed is dropped.
  const engine::Ref<PlayerStats> self(*this);
  PlayFabManager::Instance().GetLeaderboardAroundPlayerRequest(
      leaderboardName,
      [self](const protocol::GetLeaderboardAroundPlayerResult& result) {
        if (self) self->OnRequestSuccess(result);
      },
      [self](const playfab::PlayFabError& error) {
        if (self) self->OnRequestFailed(error);
      });
}

void PlayerStats::OnRequestSuccess(const protocol::GetLeaderboardAroundPlayerResult& result) {
  // A player without a value has no entry: the texts stay as they were.
  if (!result.Leaderboard.empty()) {
    const protocol::PlayerLeaderboardEntry& entry = result.Leaderboard.front();
    if (_totalKills) _totalKills->SetText(std::to_string(entry.StatValue));
    // Position counts from 0 and the rank from 1, so position 0 shows as "1". Widening to 64 bits
    // first keeps the addition from overflowing.
    if (_rank) _rank->SetText(std::to_string(static_cast<int64_t>(entry.Position) + 1));
    if (_playerName) _playerName->SetText(entry.DisplayName);
  }
  ShowSpinner(false);
}

void PlayerStats::OnRequestFailed(const playfab::PlayFabError& error) {
  OnlineContent::Show(*this, false);
  engine::Log::Warning(error.errorMessage);
  ShowSpinner(false);
}

void PlayerStats::ShowSpinner(bool shown) {
  if (spinner) spinner->SetActive(shown);
}
