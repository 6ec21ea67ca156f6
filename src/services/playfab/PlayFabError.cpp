/*
 * Builds errors from two sources and words them for the log. Of first makes a protocol error and
 * passes it through From, so the client's own errors and the backend's are filled in the same way.
 */
#include "services/playfab/PlayFabError.hpp"

namespace playfab {

PlayFabError PlayFabError::From(std::string endpoint, const protocol::ApiError& error) {
  PlayFabError made;
  made.apiEndpoint = std::move(endpoint);
  made.httpCode = error.code;
  // A status text from the backend is kept as it is; only an empty one is replaced by the text for
  // the code.
  made.httpStatus = error.status.empty() ? protocol::HttpStatusText(error.code) : error.status;
  made.error = error.error;
  made.errorCode = error.errorCode;
  made.errorMessage = error.errorMessage;
  made.errorDetails = error.errorDetails;
  return made;
}

PlayFabError PlayFabError::Of(std::string endpoint, protocol::ErrorCode code, int httpCode,
                              std::string message) {
  return From(std::move(endpoint), protocol::ApiError::Of(code, httpCode, std::move(message)));
}

std::string PlayFabError::ErrorName() const {
  if (!error.empty()) return error;
  const std::string_view known = protocol::ErrorCodeName(errorCode);
  return known.empty() ? std::to_string(errorCode) : std::string(known);
}

std::string PlayFabError::GenerateErrorReport() const {
  std::string report = apiEndpoint + ": " + errorMessage + " (HTTP " + std::to_string(httpCode) + " " +
                       httpStatus + ", " + ErrorName() + " " + std::to_string(errorCode) + ")";
  // Each field adds a line such as "Name: too short, taken": a space before the first problem, a
  // comma before the others.
  for (const auto& [field, problems] : errorDetails) {
    report += "\n" + field + ":";
    for (size_t i = 0; i < problems.size(); ++i)
      report += (i == 0 ? " " : ", ") + problems[i];
  }
  return report;
}

}  // namespace playfab
