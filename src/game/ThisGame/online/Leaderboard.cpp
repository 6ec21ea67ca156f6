/*
 * Fills three rows of names and scores from the backend's answer for `leaderboardName`. Enabling,
 * a login attempt and a name change all lead to the RefreshLeaderboard without arguments, which
 * hides the content when logged out, or else shows it, starts the spinner and sends a request.
 * Either answer handler stops the spinner. The texts and the spinner are tested before use, so a
 * scene may leave them unset.
 */
#include "game/ThisGame/online/Leaderboard.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/RefCodec.hpp"
#include "game/ThisGame/online/OnlineContent.hpp"

void Leaderboard::Describe(engine::TypeBuilder<Leaderboard, engine::Behaviour>& t) {
  t.Field("player1name", &Leaderboard::player1name);
  t.Field("player2name", &Leaderboard::player2name);
  t.Field("player3name", &Leaderboard::player3name);
  t.Field("player1score", &Leaderboard::player1score);
  t.Field("player2score", &Leaderboard::player2score);
  t.Field("player3score", &Leaderboard::player3score);
  t.Field("spinner", &Leaderboard::spinner);
  t.Field("leaderboardName", &Leaderboard::leaderboardName);
  // The cast picks the overload without arguments; the bare name would be ambiguous.
  t.Operation("RefreshLeaderboard", static_cast<void (Leaderboard::*)()>(&Leaderboard::RefreshLeaderboard));
}

void Leaderboard::OnCreate() {
  ShowSpinner(false);
}

void Leaderboard::OnEnable() {
  RefreshLeaderboard();
}

void Leaderboard::OnStart() {
  // A request made when enabled may already be under way; its answer overwrites these.
  for (const auto& texts : {names(), scores()}) {
    for (const engine::Ref<engine::Text>& text : texts) {
      if (text) text->SetText(std::string(NO_ENTRY));
    }
  }
}

void Leaderboard::RefreshLeaderboard(bool) {
  RefreshLeaderboard();
}

void Leaderboard::RefreshLeaderboard() {
  if (!PlayFabManager::isLoggedIn) {
    OnlineContent::Show(*this, false);
    return;
  }
  OnlineContent::Show(*this, true);
  ShowSpinner(true);
  // Answers are not matched to requests, and one still under way when the board is disabled still
  // fills it; only a destroyed board hears nothing.
  const engine::Ref<Leaderboard> self(*this);
  PlayFabManager::Instance().GetLeaderboardRequest(
      leaderboardName,
      [self](const protocol::GetLeaderboardResult& result) {
        if (self) self->OnRequestSuccess(result);
      },
      [self](const playfab::PlayFabError& error) {
        if (self) self->OnRequestFailed(error);
      });
}

void Leaderboard::OnRequestSuccess(const protocol::GetLeaderboardResult& result) {
  ShowSpinner(false);
  // Each entry becomes two strings: a value of 1200 reads "1200", followed by a check mark when it
  // is verified.
  std::vector<PlayerStats> rows;
  for (const protocol::PlayerLeaderboardEntry& entry : result.Leaderboard)
    // A score the backend played again to verify is marked so.
    rows.push_back({entry.DisplayName, std::to_string(entry.StatValue) + (entry.Verified ? " \u2713" : "")});
  const auto nameTexts = names();
  const auto scoreTexts = scores();
  // Stops at the shorter list: with two entries the third row keeps its text. Both text arrays
  // hold three, so the one bound serves scoreTexts too.
  for (size_t i = 0; i < rows.size() && i < nameTexts.size(); ++i) {
    if (nameTexts[i]) nameTexts[i]->SetText(rows[i].displayName);
    if (scoreTexts[i]) scoreTexts[i]->SetText(rows[i].score);
  }
}

void Leaderboard::OnRequestFailed(const playfab::PlayFabError& error) {
  ShowSpinner(false);
  // The content hides even while the game is logged in; the next refresh made while logged in
  // shows it again.
  OnlineContent::Show(*this, false);
  engine::Log::Warning(error.errorMessage);
}

void Leaderboard::ShowSpinner(bool shown) {
  if (spinner) spinner->SetActive(shown);
}
