#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/StaticEvent.hpp"
#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"
#include "game/ThisGame/online/UsernamesData.hpp"
#include "protocol/Replay.hpp"
#include "services/playfab/Client.hpp"

class DisplayName;

// Keeps the game logged in to the online game backend for the whole run: logs the device in once
// before its first frame, sends the player's display name, and offers the requests the leaderboards
// and the challenge's score submission use. Lives for the whole run.
//
// Every call but the login (which reports its own failure) writes one warning when it fails, naming
// the call and the service's error. A score the backend does not take, or one submitted while
// logged out, is kept (UnsentScores) and sent again at the next login.
class PlayFabManager : public Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager> {
 public:
  using DisplayNameSuccess = playfab::ResultCallback<protocol::UpdateUserTitleDisplayNameResult>;
  using LeaderboardSuccess = playfab::ResultCallback<protocol::GetLeaderboardResult>;
  using AroundPlayerSuccess = playfab::ResultCallback<protocol::GetLeaderboardAroundPlayerResult>;
  using Failure = playfab::ErrorCallback;

  static constexpr std::string_view DEFAULT_LEADERBOARD = "Highscore";
  static constexpr std::string_view DEFAULT_STATISTIC = "highscore";
  static constexpr int32_t LEADERBOARD_SIZE = 3;

  // Raised once per login attempt: true when it succeeded.
  static inline engine::StaticEvent<PlayFabManager, bool> OnPlayfabLogin;
  // After a challenge score is sent: true when the backend verified it by playing its run again,
  // false when it could not (the score then goes as an unverified statistic, and the end screen says
  // "score not verified").
  static inline engine::StaticEvent<PlayFabManager, bool> OnScoreVerified;
  // Raised whenever the backend confirmed a display name and it was stored.
  static inline engine::StaticEvent<PlayFabManager> OnUsernameChange;

  // False until a login succeeds; a failed login sets it false again. Every run of the game starts
  // logged out.
  static inline bool isLoggedIn = false;

  std::shared_ptr<UsernamesData> usernameData;

  // Logs the device in; the manager calls it itself before its first frame.
  void LoginRequest();
  // Asks the backend to set the display name. Not guarded by isLoggedIn: the callers check it.
  void UpdateDisplayNameRequest(const std::string& displayName, DisplayNameSuccess OnSuccess,
                                Failure OnFailed);
  // The top three entries of the statistic, from position 0.
  void GetLeaderboardRequest(const std::string& statistics, LeaderboardSuccess OnRequestSucccess,
                             Failure OnRequestFailed);
  void GetLeaderboardRequest(LeaderboardSuccess OnRequestSucccess, Failure OnRequestFailed);
  // The logged-in player's own entry of the statistic.
  void GetLeaderboardAroundPlayerRequest(const std::string& leaderboardName,
                                         AroundPlayerSuccess OnRequestSucccess, Failure OnRequestFailed);
  // Sends the score as the statistic `leaderboardName`; while logged out it is kept for the next
  // login instead. Virtual, so that a test double in the scene can record what the game submits.
  virtual void SubmitScoreRequest(int score, const std::string& leaderboardName);
  void SubmitScoreRequest(int score);

  static void Describe(
      engine::TypeBuilder<PlayFabManager, Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager>>&
          t);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  // The name screen confirms names through the manager, which owns the event.
  friend class DisplayName;
  static void PublishUsernameChange() { OnUsernameChange.Publish(); }

  void OnLoginSuccess();
  void OnLoginFailure(const playfab::PlayFabError& error);
  void OnDisplayNameConfirmed(const protocol::UpdateUserTitleDisplayNameResult& result);
  // Sends one score, with the replay of its run where there is one (once the run's replay is
  // finished); kept for the next login when the backend does not take it.
  void SendScore(int score, const std::string& leaderboardName);
  static void SendVerified(int score, const std::string& leaderboardName, const protocol::Replay& replay);
  static void SendUnverified(int score, const std::string& leaderboardName);
};
