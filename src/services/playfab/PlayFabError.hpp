#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/ApiError.hpp"

namespace playfab {

// Why a backend call failed: the backend's own error, or one the client made for a call that got no
// answer (ConnectionError, HTTP code 0) or an answer it could not read (JsonParseError).
struct PlayFabError {
  std::string apiEndpoint;  // "/Client/LoginWithAndroidDeviceID"
  int httpCode = 0;
  std::string httpStatus;
  std::string error;  // the error code's name, "NameNotAvailable"
  int errorCode = 0;
  std::string errorMessage;
  std::map<std::string, std::vector<std::string>> errorDetails;

  static PlayFabError From(std::string endpoint, const protocol::ApiError& error);
  static PlayFabError Of(std::string endpoint, protocol::ErrorCode code, int httpCode, std::string message);

  // The name of the error code; the number when it has none.
  std::string ErrorName() const;
  // One text for a person reading the log: the call, the message, the codes, and each field's
  // problems on a line of its own. Never holds the session ticket or a key.
  std::string GenerateErrorReport() const;
};

}  // namespace playfab
