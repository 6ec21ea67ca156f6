#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "services/playfab/Client.hpp"

namespace engine {
class World;
}
namespace net {
struct HttpResponse;
}

namespace playfab {

// The game backend's REST protocol over the world's HTTP worker: POST <base>/Client/<call> with a
// JSON body, the session ticket of the login in X-Authorization (kept in memory only, never logged).
// Every failure becomes a PlayFabError: the backend's own, ConnectionError (HTTP code 0) when no
// answer came in time, JsonParseError for an answer that cannot be read.
class HttpClient : public Client {
 public:
  struct Options {
    // "https://<title>.playfabapi.com", "http://127.0.0.1:8080"; without a trailing slash. Empty:
    // no backend, and every call fails with ConnectionError.
    std::string baseUrl;
    std::string titleId;
    std::chrono::milliseconds timeout{10000};
    // A certificate authority trusted besides the system's (a self-hosted backend's); empty for none.
    std::filesystem::path extraAuthority;
    // The game's build, sent in the User-Agent ("Skirmish/0.1.0+1a2b3c4d5e6f"); empty: "Skirmish".
    std::string build;
  };
  static constexpr std::string_view kSdkHeader = "SkirmishSDK-1.0";
  static constexpr std::string_view kUserAgentProduct = "Skirmish";

  HttpClient(engine::World& world, Options options);

  std::string titleId() const override { return options_.titleId; }
  const Options& options() const { return options_; }
  bool hasSessionTicket() const { return !state_->sessionTicket.empty(); }

  void LoginWithAndroidDeviceID(const protocol::LoginWithAndroidDeviceIDRequest& request,
                                ResultCallback<protocol::LoginResult> onSuccess,
                                ErrorCallback onError) override;
  void UpdateUserTitleDisplayName(const protocol::UpdateUserTitleDisplayNameRequest& request,
                                  ResultCallback<protocol::UpdateUserTitleDisplayNameResult> onSuccess,
                                  ErrorCallback onError) override;
  void UpdatePlayerStatistics(const protocol::UpdatePlayerStatisticsRequest& request,
                              ResultCallback<protocol::UpdatePlayerStatisticsResult> onSuccess,
                              ErrorCallback onError) override;
  void SubmitVerifiedScore(const protocol::SubmitVerifiedScoreRequest& request,
                           ResultCallback<protocol::SubmitVerifiedScoreResult> onSuccess,
                           ErrorCallback onError) override;
  void GetLeaderboard(const protocol::GetLeaderboardRequest& request,
                      ResultCallback<protocol::GetLeaderboardResult> onSuccess,
                      ErrorCallback onError) override;
  void GetLeaderboardAroundPlayer(const protocol::GetLeaderboardAroundPlayerRequest& request,
                                  ResultCallback<protocol::GetLeaderboardAroundPlayerResult> onSuccess,
                                  ErrorCallback onError) override;

 private:
  // Shared with the answers under way, which may outlive a client that was replaced.
  struct State {
    std::string sessionTicket;
  };

  // A score's verification plays its run again, on a queue: it may take far longer than other calls.
  static constexpr std::chrono::milliseconds kVerificationTimeout{60000};

  // `timeout` over the options' own, where it is longer.
  template <class Request, class Result>
  void Call(std::string_view name, const Request& request, bool needsTicket, ResultCallback<Result> onSuccess,
            ErrorCallback onError, std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  void FailLater(PlayFabError error, ErrorCallback onError);

  engine::World& world_;
  Options options_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace playfab
