/*
 * Sends typed game backend calls as JSON over HTTP and turns each answer back into a typed result
 * or a PlayFabError. The public methods only choose a name, a ticket rule and sometimes a timeout;
 * Call does the work, and ReadAnswer sorts the response. A successful login stores its session
 * ticket in the shared State, and the other calls need that ticket before they are sent. Calls
 * refused locally go through FailLater, so their handlers also run later.
 */
#include "services/playfab/HttpClient.hpp"

#include <algorithm>

#include "engine/scene/MainThreadQueue.hpp"
#include "engine/scene/World.hpp"
#include "services/net/Http.hpp"

namespace playfab {
namespace {

using protocol::ErrorCode;

// The result of an answer, or the error it stands for.
template <class Result>
bool ReadAnswer(const std::string& endpoint, const net::HttpResponse& response, Result& result,
                PlayFabError& error) {
  // The checks run from the outside in: no answer at all, a body that is not an envelope, an
  // envelope with an error, and last, data that does not fit the result. Each stage relies on the
  // one before it.
  if (!response.answered()) {
    error = PlayFabError::Of(endpoint, ErrorCode::ConnectionError, 0,
                             "the backend did not answer: " + response.failure);
    return false;
  }
  std::string problem;
  std::optional<nlohmann::json> body = protocol::ParseJson(response.body, problem);
  std::optional<protocol::Envelope> envelope;
  if (body) envelope = protocol::ReadEnvelope(*body, problem);
  // Reached for bad JSON and for a bad envelope alike; `problem` holds the reason from whichever
  // step failed.
  if (!envelope) {
    error = PlayFabError::Of(endpoint, ErrorCode::JsonParseError, response.status,
                             "the backend's answer cannot be read: " + problem);
    return false;
  }
  if (!envelope->data) {
    error = PlayFabError::From(endpoint, envelope->error);
    // An error that carries no HTTP code of its own takes the response's status.
    if (error.httpCode == 0) error.httpCode = response.status;
    return false;
  }
  protocol::Problems problems;
  protocol::Read(*envelope->data, result, problems);
  if (!problems.empty()) {
    error = PlayFabError::Of(endpoint, ErrorCode::JsonParseError, response.status,
                             "the backend's answer is malformed: " + protocol::ProblemsText(problems));
    return false;
  }
  return true;
}

}  // namespace

HttpClient::HttpClient(engine::World& world, Options options) : world_(world), options_(std::move(options)) {
  // Endpoints begin with a slash, so a base of "host//" is cut to "host" and gives
  // "host/Client/GetLeaderboard".
  while (!options_.baseUrl.empty() && options_.baseUrl.back() == '/')
    options_.baseUrl.pop_back();
}

// Posts the error to the main-thread queue instead of calling the handler here, so that a caller
// never sees its handler run before its own call has returned.
void HttpClient::FailLater(PlayFabError error, ErrorCallback onError) {
  if (!onError) return;
  world_.Get<engine::MainThreadQueue>().Post(
      [error = std::move(error), onError = std::move(onError)] { onError(error); });
}

// Result is deduced from the type of the success handler, which is why callers pass a
// ResultCallback and name no template arguments. A missing backend is reported before a missing
// ticket, so without a base address even a ticketed call fails with ConnectionError.
template <class Request, class Result>
void HttpClient::Call(std::string_view name, const Request& request, bool needsTicket,
                      ResultCallback<Result> onSuccess, ErrorCallback onError,
                      std::chrono::milliseconds timeout) {
  std::string endpoint = "/Client/" + std::string(name);
  if (options_.baseUrl.empty()) {
    FailLater(PlayFabError::Of(endpoint, ErrorCode::ConnectionError, 0, "no game backend is configured"),
              std::move(onError));
    return;
  }
  if (needsTicket && state_->sessionTicket.empty()) {
    FailLater(
        PlayFabError::Of(endpoint, ErrorCode::NotAuthenticated, 0, "Must be logged in to call this method"),
        std::move(onError));
    return;
  }
  net::HttpRequest http;
  http.url = options_.baseUrl + endpoint;
  http.body = protocol::Dump(protocol::ToJson(request));
  // The default argument of 0 leaves the configured timeout in force. With 10 seconds configured,
  // a 60 second argument gives 60; with 120 configured, it stays 120.
  http.timeout = std::max(options_.timeout, timeout);
  const std::string userAgent =
      std::string(kUserAgentProduct) + (options_.build.empty() ? "" : "/" + options_.build);
  http.headers = {{"Content-Type", "application/json"},
                  {"X-PlayFabSDK", std::string(kSdkHeader)},
                  {"User-Agent", userAgent}};
  http.extraAuthority = options_.extraAuthority;
  // The ticket is copied into the request now, so a later login does not change requests already
  // queued.
  if (needsTicket) http.headers.emplace_back("X-Authorization", state_->sessionTicket);

  // The handler captures the shared state and not `this`, because Backend::Use may destroy this
  // client while the answer is still under way.
  world_.Get<net::Http>().Send(
      std::move(http), [endpoint = std::move(endpoint), state = state_, onSuccess = std::move(onSuccess),
                        onError = std::move(onError)](const net::HttpResponse& response) {
        Result result;
        PlayFabError error;
        if (!ReadAnswer(endpoint, response, result, error)) {
          if (onError) onError(error);
          return;
        }
        // Stored before the success handler runs, so that the handler can make ticketed calls at
        // once, and stored even when there is no handler. A failed login returns earlier and
        // leaves any previous ticket in place.
        if constexpr (std::is_same_v<Result, protocol::LoginResult>)
          state->sessionTicket = result.SessionTicket;
        if (onSuccess) onSuccess(result);
      });
}

void HttpClient::LoginWithAndroidDeviceID(const protocol::LoginWithAndroidDeviceIDRequest& request,
                                          ResultCallback<protocol::LoginResult> onSuccess,
                                          ErrorCallback onError) {
  // The one call that needs no ticket, since its answer is what supplies it.
  Call("LoginWithAndroidDeviceID", request, false, std::move(onSuccess), std::move(onError));
}

void HttpClient::UpdateUserTitleDisplayName(
    const protocol::UpdateUserTitleDisplayNameRequest& request,
    ResultCallback<protocol::UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError) {
  Call("UpdateUserTitleDisplayName", request, true, std::move(onSuccess), std::move(onError));
}

void HttpClient::UpdatePlayerStatistics(const protocol::UpdatePlayerStatisticsRequest& request,
                                        ResultCallback<protocol::UpdatePlayerStatisticsResult> onSuccess,
                                        ErrorCallback onError) {
  Call("UpdatePlayerStatistics", request, true, std::move(onSuccess), std::move(onError));
}

void HttpClient::SubmitVerifiedScore(const protocol::SubmitVerifiedScoreRequest& request,
                                     ResultCallback<protocol::SubmitVerifiedScoreResult> onSuccess,
                                     ErrorCallback onError) {
  Call("SubmitVerifiedScore", request, true, std::move(onSuccess), std::move(onError), kVerificationTimeout);
}

void HttpClient::GetLeaderboard(const protocol::GetLeaderboardRequest& request,
                                ResultCallback<protocol::GetLeaderboardResult> onSuccess,
                                ErrorCallback onError) {
  Call("GetLeaderboard", request, true, std::move(onSuccess), std::move(onError));
}

void HttpClient::GetLeaderboardAroundPlayer(
    const protocol::GetLeaderboardAroundPlayerRequest& request,
    ResultCallback<protocol::GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError) {
  Call("GetLeaderboardAroundPlayer", request, true, std::move(onSuccess), std::move(onError));
}

}  // namespace playfab
