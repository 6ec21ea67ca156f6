#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/playfab/Client.hpp"

namespace engine {
class World;
}

namespace playfab {

// Keeps every call with its request instead of sending anything; a test then answers each call as
// the backend would, and the answer reaches its handler through the main-thread queue at the start of
// the next frame, as a real one does.
class RecordingClient : public Client {
 public:
  struct Call {
    std::string name;  // "GetLeaderboard"
    nlohmann::json request;
    std::function<void(const nlohmann::json&)> succeed;
    std::function<void(const PlayFabError&)> fail;
  };

  explicit RecordingClient(engine::World& world, std::string titleId = "TESTTITLE");

  std::string titleId() const override { return titleId_; }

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

  const std::vector<Call>& calls() const { return calls_; }
  // The names of the calls, in order.
  std::vector<std::string> names() const;
  // The index of the last call of that name; -1 when none.
  int Last(std::string_view name) const;

  // Answers call `index` with the result's data as the backend sends it, or with an error.
  void Succeed(size_t index, const nlohmann::json& data);
  void Fail(size_t index, const PlayFabError& error);

 private:
  template <class Request, class Result>
  void Record(std::string name, const Request& request, ResultCallback<Result> onSuccess,
              ErrorCallback onError);

  engine::World& world_;
  std::string titleId_;
  std::vector<Call> calls_;
};

}  // namespace playfab
