/*
 * Stands in for the backend client by storing calls and letting the caller answer them by index.
 * Each Client method passes its name, request and handlers to Record, which keeps the request as
 * JSON and wraps the handlers in closures of one common type. Succeed and Fail then post the
 * chosen closure to the world's main-thread queue, so handlers run from there and not inside the
 * answering call. No session ticket is checked, so calls are recorded with or without a login.
 */
#include "services/playfab/RecordingClient.hpp"

#include "engine/core/Assert.hpp"
#include "engine/scene/MainThreadQueue.hpp"
#include "engine/scene/World.hpp"

namespace playfab {

RecordingClient::RecordingClient(engine::World& world, std::string titleId)
    : world_(world), titleId_(std::move(titleId)) {}

// The two closures hide the Result type, which lets calls of every kind share one vector. Result
// is deduced from the success handler, as in HttpClient::Call.
template <class Request, class Result>
void RecordingClient::Record(std::string name, const Request& request, ResultCallback<Result> onSuccess,
                             ErrorCallback onError) {
  Call call;
  call.name = std::move(name);
  call.request = protocol::ToJson(request);
  // The JSON is read into the typed result only when the closure runs, so data of the wrong shape
  // is noticed when the queue runs it, not in Succeed.
  call.succeed = [onSuccess = std::move(onSuccess)](const nlohmann::json& data) {
    Result result;
    protocol::Problems problems;
    protocol::Read(data, result, problems);
    ENGINE_ASSERT(problems.empty(), "answer a recorded call with data of the call's result");
    if (onSuccess) onSuccess(result);
  };
  // An empty handler is tested inside the closure, so `fail` itself can be called for any recorded
  // call.
  call.fail = [onError = std::move(onError)](const PlayFabError& error) {
    if (onError) onError(error);
  };
  calls_.push_back(std::move(call));
}

void RecordingClient::LoginWithAndroidDeviceID(const protocol::LoginWithAndroidDeviceIDRequest& request,
                                               ResultCallback<protocol::LoginResult> onSuccess,
                                               ErrorCallback onError) {
  Record("LoginWithAndroidDeviceID", request, std::move(onSuccess), std::move(onError));
}
void RecordingClient::UpdateUserTitleDisplayName(
    const protocol::UpdateUserTitleDisplayNameRequest& request,
    ResultCallback<protocol::UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError) {
  Record("UpdateUserTitleDisplayName", request, std::move(onSuccess), std::move(onError));
}
void RecordingClient::UpdatePlayerStatistics(const protocol::UpdatePlayerStatisticsRequest& request,
                                             ResultCallback<protocol::UpdatePlayerStatisticsResult> onSuccess,
                                             ErrorCallback onError) {
  Record("UpdatePlayerStatistics", request, std::move(onSuccess), std::move(onError));
}
void RecordingClient::SubmitVerifiedScore(const protocol::SubmitVerifiedScoreRequest& request,
                                          ResultCallback<protocol::SubmitVerifiedScoreResult> onSuccess,
                                          ErrorCallback onError) {
  Record("SubmitVerifiedScore", request, std::move(onSuccess), std::move(onError));
}
void RecordingClient::GetLeaderboard(const protocol::GetLeaderboardRequest& request,
                                     ResultCallback<protocol::GetLeaderboardResult> onSuccess,
                                     ErrorCallback onError) {
  Record("GetLeaderboard", request, std::move(onSuccess), std::move(onError));
}
void RecordingClient::GetLeaderboardAroundPlayer(
    const protocol::GetLeaderboardAroundPlayerRequest& request,
    ResultCallback<protocol::GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError) {
  Record("GetLeaderboardAroundPlayer", request, std::move(onSuccess), std::move(onError));
}

std::vector<std::string> RecordingClient::names() const {
  std::vector<std::string> result;
  for (const Call& call : calls_)
    result.push_back(call.name);
  return result;
}

// Walks backwards, and the test before the decrement keeps the unsigned index from wrapping: three
// calls are visited as 2, 1, 0, and an empty list ends at once. For the names A, B, A, looking up
// A gives 2.
int RecordingClient::Last(std::string_view name) const {
  for (size_t i = calls_.size(); i-- > 0;) {
    if (calls_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The closure and the data are copied into the posted task, so calls recorded before it runs may
// grow the vector without harm. The call stays in the list and keeps its index, and nothing marks
// it as answered: a second Succeed or Fail would run a handler again.
void RecordingClient::Succeed(size_t index, const nlohmann::json& data) {
  // A -1 from Last converts to the largest size_t and fails this check.
  ENGINE_ASSERT(index < calls_.size(), "answer a call that was made");
  world_.Get<engine::MainThreadQueue>().Post([succeed = calls_.at(index).succeed, data] { succeed(data); });
}

// Works as Succeed does, but the error reaches the handler as given, with no JSON to read.
void RecordingClient::Fail(size_t index, const PlayFabError& error) {
  ENGINE_ASSERT(index < calls_.size(), "answer a call that was made");
  world_.Get<engine::MainThreadQueue>().Post([fail = calls_.at(index).fail, error] { fail(error); });
}

}  // namespace playfab
