#pragma once

#include <functional>
#include <string>

#include "protocol/Messages.hpp"
#include "services/playfab/PlayFabError.hpp"

namespace playfab {

template <class Result>
using ResultCallback = std::function<void(const Result&)>;
using ErrorCallback = std::function<void(const PlayFabError&)>;

// The game backend's client calls the game makes. Every answer arrives later, on the main thread, at
// the start of a later frame than its call, through exactly one of the two handlers; either may be
// empty, and then that outcome goes unheard. Calls after the login carry its session ticket; one made
// before a login succeeded fails with NotAuthenticated without reaching the network.
class Client {
 public:
  virtual ~Client() = default;

  // The title the client is configured for; logins name it.
  virtual std::string titleId() const = 0;

  virtual void LoginWithAndroidDeviceID(const protocol::LoginWithAndroidDeviceIDRequest& request,
                                        ResultCallback<protocol::LoginResult> onSuccess,
                                        ErrorCallback onError) = 0;
  virtual void UpdateUserTitleDisplayName(
      const protocol::UpdateUserTitleDisplayNameRequest& request,
      ResultCallback<protocol::UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError) = 0;
  virtual void UpdatePlayerStatistics(const protocol::UpdatePlayerStatisticsRequest& request,
                                      ResultCallback<protocol::UpdatePlayerStatisticsResult> onSuccess,
                                      ErrorCallback onError) = 0;
  // The bundled backend's own: a challenge score with its replay, taken once the backend has played
  // the replay again (other backends answer that they have no such call).
  virtual void SubmitVerifiedScore(const protocol::SubmitVerifiedScoreRequest& request,
                                   ResultCallback<protocol::SubmitVerifiedScoreResult> onSuccess,
                                   ErrorCallback onError) = 0;
  virtual void GetLeaderboard(const protocol::GetLeaderboardRequest& request,
                              ResultCallback<protocol::GetLeaderboardResult> onSuccess,
                              ErrorCallback onError) = 0;
  virtual void GetLeaderboardAroundPlayer(
      const protocol::GetLeaderboardAroundPlayerRequest& request,
      ResultCallback<protocol::GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError) = 0;
};

}  // namespace playfab
