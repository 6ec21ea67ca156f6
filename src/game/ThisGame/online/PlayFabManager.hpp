#pragma once

#include <string>

#include "engine/core/StaticEvent.hpp"
#include "game/Harrowdale/Common/Singleton/SingletonPersistant.hpp"

// Keeps the game logged in to the online game backend for the whole run and offers the requests
// the leaderboards and the challenge's score submission use. Lives for the whole run.
//
// For now it never logs in: the backend client comes with the online services, and until then
// every request is dropped as a request made while logged out is.
class PlayFabManager : public Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager> {
 public:
  // Raised once per login attempt: true when it succeeded.
  static inline engine::StaticEvent<PlayFabManager, bool> OnPlayfabLogin;
  // Raised whenever the backend confirmed a display name and it was stored.
  static inline engine::StaticEvent<PlayFabManager> OnUsernameChange;

  // False until a login succeeds.
  static inline bool isLoggedIn = false;

  // Sends the score as the statistic `leaderboardName`; nothing while logged out. Virtual, so that a
  // test double in the scene can record what the game submits.
  virtual void SubmitScoreRequest(int score, const std::string& leaderboardName);
  void SubmitScoreRequest(int score);

  static void Describe(
      engine::TypeBuilder<PlayFabManager, Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager>>&
          t);
};
