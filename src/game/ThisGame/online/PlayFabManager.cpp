/*
 * Turns the game's online requests into calls on the playfab client and handles their answers.
 * OnStart logs in; success sets isLoggedIn, sends the stored name and the waiting scores, then
 * raises OnPlayfabLogin. A submitted score goes through SubmitScoreRequest and SendScore to
 * SendVerified or SendUnverified, and waits in UnsentScores until a success handler reports it as
 * sent. The manager's own answer handlers run only if it still exists; the last two senders are
 * static and need no such check.
 */
#include "game/ThisGame/online/PlayFabManager.hpp"

#include <span>

#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/crypto/Base64.hpp"
#include "game/ThisGame/online/UnsentScores.hpp"
#include "game/ThisGame/replay/ReplayRecorder.hpp"
#include "services/playfab/Backend.hpp"

namespace {

playfab::Client& TheBackend() {
  return engine::World::Current().Get<playfab::Backend>().client();
}

// A handler that runs only while the manager it was made for still exists.
template <class Argument>
std::function<void(const Argument&)> WhileAlive(PlayFabManager& manager,
                                                void (PlayFabManager::*handler)(const Argument&)) {
  // The Ref is tested when the answer arrives, not when the call is made. Private handlers can be
  // passed because their address is taken inside the manager's own methods.
  return [self = engine::Ref<PlayFabManager>(manager), handler](const Argument& argument) {
    if (self) (self.Get()->*handler)(argument);
  };
}

// A failure handler that writes the one warning every failed call gets, naming the call and the
// service's error, then runs `handler` (which may be empty).
playfab::ErrorCallback Warned(std::string_view call, playfab::ErrorCallback handler) {
  // `call` is copied into a string because the closure outlives this function and the view's text
  // might not.
  return [call = std::string(call), handler = std::move(handler)](const playfab::PlayFabError& error) {
    engine::Log::Warning(call + " failed: " + error.errorMessage + " (" + error.ErrorName() + ", HTTP " +
                         std::to_string(error.httpCode) + ")");
    if (handler) handler(error);
  };
}

}  // namespace

void PlayFabManager::Describe(
    engine::TypeBuilder<PlayFabManager, Harrowdale::Common::Singleton::SingletonPersistant<PlayFabManager>>&
        t) {
  t.Operation("LoginRequest", &PlayFabManager::LoginRequest);
}

void PlayFabManager::OnCreate() {
  SingletonPersistant::OnCreate();
  // An object that is not the instance stops here, so it cannot log the running game out by
  // resetting the shared flag. OnDestroy makes the same test for the same reason.
  if (!IsTheInstance()) return;
  isLoggedIn = false;
  usernameData = engine::Resources::Load<UsernamesData>(UsernamesData::PATH);
}

void PlayFabManager::OnStart() {
  LoginRequest();
}

void PlayFabManager::OnDestroy() {
  // The run ends with the manager; the next one starts logged out.
  if (IsTheInstance()) isLoggedIn = false;
}

void PlayFabManager::LoginRequest() {
  engine::Platform& platform = engine::World::Current().Get<engine::Platform>();
  protocol::LoginWithAndroidDeviceIDRequest request;
  request.TitleId = TheBackend().titleId();
  request.AndroidDeviceId = platform.DeviceUniqueIdentifier();
  request.AndroidDevice = platform.DeviceModel();
  request.OS = platform.OperatingSystem();
  // Lets the service make an account for a device id it does not know, so that the first login on
  // a device can succeed.
  request.CreateAccount = true;
  request.InfoRequestParameters.emplace();
  request.InfoRequestParameters->GetPlayerProfile = true;
  request.InfoRequestParameters->GetUserData = true;
  TheBackend().LoginWithAndroidDeviceID(
      request,
      [self = engine::Ref<PlayFabManager>(*this)](const protocol::LoginResult&) {
        if (self) self->OnLoginSuccess();
      },
      WhileAlive(*this, &PlayFabManager::OnLoginFailure));
}

void PlayFabManager::OnLoginSuccess() {
  // Set before anything is published: the boards listening to OnPlayfabLogin read this flag and
  // would hide their content if it were still false.
  isLoggedIn = true;
  if (usernameData) {
    // The name needs no failure handler of its own: Warned accepts an empty one and still writes
    // the warning.
    UpdateDisplayNameRequest(usernameData->playerUsername(),
                             WhileAlive(*this, &PlayFabManager::OnDisplayNameConfirmed), nullptr);
  }
  // Before the event, so that the boards its listeners ask for already have them coming.
  for (const auto& [board, score] : UnsentScores::Waiting())
    SendScore(score, board);
  OnPlayfabLogin.Publish(true);
}

void PlayFabManager::OnLoginFailure(const playfab::PlayFabError& error) {
  // Cleared before the event, so that listeners asking again find the game logged out and hide
  // their content.
  isLoggedIn = false;
  engine::Log::Warning("Something went wrong with your first API call.  :(");
  engine::Log::Debug("Here's some debug information:");
  engine::Log::Warning(error.GenerateErrorReport());
  engine::Log::Debug(std::to_string(error.httpCode) + "    " + error.ErrorName());
  OnPlayfabLogin.Publish(false);
}

void PlayFabManager::OnDisplayNameConfirmed(const protocol::UpdateUserTitleDisplayNameResult& result) {
  if (usernameData) usernameData->SetPlayerUsername(result.DisplayName);
  OnUsernameChange.Publish();
}

void PlayFabManager::UpdateDisplayNameRequest(const std::string& displayName, DisplayNameSuccess OnSuccess,
                                              Failure OnFailed) {
  protocol::UpdateUserTitleDisplayNameRequest request;
  request.DisplayName = displayName;
  TheBackend().UpdateUserTitleDisplayName(request, std::move(OnSuccess),
                                          Warned("UpdateUserTitleDisplayName", std::move(OnFailed)));
}

void PlayFabManager::GetLeaderboardRequest(const std::string& statistics,
                                           LeaderboardSuccess OnRequestSucccess, Failure OnRequestFailed) {
  protocol::GetLeaderboardRequest request;
  request.StatisticName = statistics;
  request.StartPosition = 0;
  request.MaxResultsCount = LEADERBOARD_SIZE;
  TheBackend().GetLeaderboard(request, std::move(OnRequestSucccess),
                              Warned("GetLeaderboard", std::move(OnRequestFailed)));
}

void PlayFabManager::GetLeaderboardRequest(LeaderboardSuccess OnRequestSucccess, Failure OnRequestFailed) {
  GetLeaderboardRequest(std::string(DEFAULT_LEADERBOARD), std::move(OnRequestSucccess),
                        std::move(OnRequestFailed));
}

void PlayFabManager::GetLeaderboardAroundPlayerRequest(const std::string& leaderboardName,
                                                       AroundPlayerSuccess OnRequestSucccess,
                                                       Failure OnRequestFailed) {
  protocol::GetLeaderboardAroundPlayerRequest request;
  request.StatisticName = leaderboardName;
  // One entry around the player is the player's own, and PlayerStats relies on that when it reads
  // the first.
  request.MaxResultsCount = 1;
  TheBackend().GetLeaderboardAroundPlayer(request, std::move(OnRequestSucccess),
                                          Warned("GetLeaderboardAroundPlayer", std::move(OnRequestFailed)));
}

void PlayFabManager::SubmitScoreRequest(int score, const std::string& leaderboardName) {
  // SendScore does not look at the login itself, so a new score must pass this test. The resend
  // after a login calls SendScore directly, the flag being set by then.
  if (!isLoggedIn) {
    UnsentScores::KeepForTheNextLogin(leaderboardName, score);
    return;
  }
  SendScore(score, leaderboardName);
}

void PlayFabManager::SendScore(int score, const std::string& leaderboardName) {
  // Kept until the backend has taken it, so that a score under way when the game stops is sent again.
  UnsentScores::Keep(leaderboardName, score);
  ReplayRecorder* recorder = engine::World::Current().GetSubsystem<ReplayRecorder>();
  // Without a recorder there is no replay to wait for, so the score goes at once.
  if (recorder == nullptr) return SendUnverified(score, leaderboardName);
  // The score and the board are captured by value, since the callback may run after this method
  // has returned. A null replay or any mismatch takes the unverified way: a score of 1200 against
  // a replay that ended at 1150 is sent unverified.
  recorder->WhenFinished([score, leaderboardName](const protocol::Replay* replay) {
    // Only the replay of the run that made this very score can verify it.
    if (replay != nullptr && replay->summary.mode == "challenge" && replay->summary.state == "GameOver" &&
        replay->summary.score == score) {
      SendVerified(score, leaderboardName, *replay);
    } else {
      SendUnverified(score, leaderboardName);
    }
  });
}

void PlayFabManager::SendVerified(int score, const std::string& leaderboardName,
                                  const protocol::Replay& replay) {
  const std::string bytes = replay.Encode();
  protocol::SubmitVerifiedScoreRequest request;
  request.StatisticName = leaderboardName;
  request.Value = score;
  // The span only views the encoded replay as unsigned bytes, so `bytes` must live until
  // Base64::Encode has returned.
  request.Replay =
      engine::Base64::Encode(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  TheBackend().SubmitVerifiedScore(
      request,
      [score, leaderboardName](const protocol::SubmitVerifiedScoreResult&) {
        engine::Log::Info("the score " + std::to_string(score) + " for " + leaderboardName + " is verified");
        UnsentScores::Sent(leaderboardName, score);
        OnScoreVerified.Publish(true);
      },
      Warned("SubmitVerifiedScore", [score, leaderboardName](const playfab::PlayFabError&) {
        // The backend cannot verify it (or this backend does not): it goes as it is, unverified.
        OnScoreVerified.Publish(false);
        SendUnverified(score, leaderboardName);
      }));
}

// Sends the bare score, also as the fallback when SendVerified fails. A stored score keeps waiting
// during that fallback, because only the success handlers call Sent.
void PlayFabManager::SendUnverified(int score, const std::string& leaderboardName) {
  protocol::UpdatePlayerStatisticsRequest request;
  request.Statistics.push_back({leaderboardName, score, std::nullopt});
  TheBackend().UpdatePlayerStatistics(
      request,
      [score, leaderboardName](const protocol::UpdatePlayerStatisticsResult& result) {
        engine::Log::Debug("UpdatePlayerStatisticsResult " + protocol::Dump(protocol::ToJson(result)));
        UnsentScores::Sent(leaderboardName, score);
      },
      Warned("UpdatePlayerStatistics", [score, leaderboardName](const playfab::PlayFabError&) {
        // SendScore has normally stored the score already, so this mostly just logs where it went;
        // if no place was free then, it tries once more to keep it.
        UnsentScores::KeepForTheNextLogin(leaderboardName, score);
      }));
}

// Goes through the virtual overload, so that an override receives these scores as well.
void PlayFabManager::SubmitScoreRequest(int score) {
  SubmitScoreRequest(score, std::string(DEFAULT_STATISTIC));
}
