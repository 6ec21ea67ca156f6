#include "game/ThisGame/online/PlayFabManager.hpp"

void PlayFabManager::Describe(
    engine::TypeBuilder<PlayFabManager,
                        Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager>>&) {}

void PlayFabManager::SubmitScoreRequest(int score, const std::string& leaderboardName) {
  if (!isLoggedIn) return;
  (void)score;
  (void)leaderboardName;
}

void PlayFabManager::SubmitScoreRequest(int score) {
  SubmitScoreRequest(score, "highscore");
}
