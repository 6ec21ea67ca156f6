#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/ErrorCode.hpp"

namespace protocol {

// The backend's error envelope: {"code": 400, "status": "BadRequest", "error": "InvalidParams",
// "errorCode": 1000, "errorMessage": "...", "errorDetails": {"DisplayName": ["..."]}}.
struct ApiError {
  int code = 0;  // the HTTP status number; 0 when no answer came
  std::string status;
  std::string error;  // the error code's name
  int errorCode = 0;
  std::string errorMessage;
  std::map<std::string, std::vector<std::string>> errorDetails;

  // An error of the given code, its name filled in.
  static ApiError Of(ErrorCode errorCode, int httpCode, std::string message,
                     std::map<std::string, std::vector<std::string>> details = {});
};

// The HTTP status text the backend pairs with a status number ("BadRequest" for 400).
std::string HttpStatusText(int code);

nlohmann::json ToJson(const ApiError& error);
// {"code": 200, "status": "OK", "data": data}.
nlohmann::json SuccessEnvelope(nlohmann::json data);

// An answer's envelope read back: its data on success, else the error it carries. Nothing, with
// `problem` saying why, for a body that is neither.
struct Envelope {
  std::optional<nlohmann::json> data;
  ApiError error;
};
std::optional<Envelope> ReadEnvelope(const nlohmann::json& body, std::string& problem);

}  // namespace protocol
