/*
 * Builds the backend's JSON envelopes and reads them back. For sending, an ApiError is made from
 * an error code and an HTTP number and then written out, while a success wraps its data directly.
 * For receiving, the code field alone decides between data and error, and the fixed error fields
 * are all read before a malformed answer is refused.
 */
#include "protocol/ApiError.hpp"

#include "protocol/JsonReader.hpp"

namespace protocol {

// Both texts are derived from the numbers, so InvalidParams with 400 gives the error
// "InvalidParams", the errorCode 1000 and the status "BadRequest".
ApiError ApiError::Of(ErrorCode errorCode, int httpCode, std::string message,
                      std::map<std::string, std::vector<std::string>> details) {
  ApiError error;
  error.code = httpCode;
  error.status = HttpStatusText(httpCode);
  error.error = std::string(ErrorCodeName(static_cast<int>(errorCode)));
  error.errorCode = static_cast<int>(errorCode);
  error.errorMessage = std::move(message);
  error.errorDetails = std::move(details);
  return error;
}

std::string HttpStatusText(int code) {
  switch (code) {
    case 0:
      return "NoAnswer";
    case 200:
      return "OK";
    case 400:
      return "BadRequest";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "NotFound";
    case 413:
      return "RequestEntityTooLarge";
    case 415:
      return "UnsupportedMediaType";
    case 429:
      return "TooManyRequests";
    case 431:
      return "RequestHeaderFieldsTooLarge";
    case 500:
      return "InternalServerError";
    case 503:
      return "ServiceUnavailable";
    default:
      // A number without a case still gets a text: 418 gives "HTTP418".
      return "HTTP" + std::to_string(code);
  }
}

nlohmann::json ToJson(const ApiError& error) {
  nlohmann::json json{{"code", error.code},
                      {"status", error.status},
                      {"error", error.error},
                      {"errorCode", error.errorCode},
                      {"errorMessage", error.errorMessage}};
  // The key is left out when there are no details, and ReadEnvelope takes its absence as none.
  if (!error.errorDetails.empty()) json["errorDetails"] = error.errorDetails;
  return json;
}

nlohmann::json SuccessEnvelope(nlohmann::json data) {
  return {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
}

std::optional<Envelope> ReadEnvelope(const nlohmann::json& body, std::string& problem) {
  Problems problems;
  JsonReader reader(body, problems);
  int32_t code = 0;
  reader.Required("code", code);
  if (!problems.empty()) {
    problem = "the answer is no envelope (" + ProblemsText(problems) + ")";
    return std::nullopt;
  }
  Envelope envelope;
  if (code == 200) {
    const nlohmann::json* data = reader.Find("data");
    // Absent and null data both become an empty object, so a success has data set even when the
    // backend had nothing to say.
    envelope.data = data != nullptr ? *data : nlohmann::json::object();
    if (!envelope.data->is_object()) {
      problem = "the answer's data is no object";
      return std::nullopt;
    }
    return envelope;
  }
  ApiError& error = envelope.error;
  error.code = code;
  std::optional<int32_t> errorCode;
  reader.Optional("status", error.status);
  reader.Optional("error", error.error);
  reader.Optional("errorCode", errorCode);
  reader.Optional("errorMessage", error.errorMessage);
  error.errorCode = errorCode.value_or(0);
  // An answer without a name gets one from its number, 1058 giving "NameNotAvailable"; an unknown
  // number leaves it empty.
  if (error.error.empty()) error.error = std::string(ErrorCodeName(error.errorCode));
  if (const nlohmann::json* details = reader.Find("errorDetails");
      details != nullptr && details->is_object()) {
    for (const auto& [field, list] : details->items()) {
      // Details of the wrong kind are skipped without a problem, so they do not make the whole
      // answer unreadable.
      if (!list.is_array()) continue;
      for (const nlohmann::json& line : list) {
        if (line.is_string()) error.errorDetails[field].push_back(line.get<std::string>());
      }
    }
  }
  if (!problems.empty()) {
    problem = "the error answer is malformed (" + ProblemsText(problems) + ")";
    return std::nullopt;
  }
  return envelope;
}

}  // namespace protocol
