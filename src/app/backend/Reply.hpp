/*
 * Pairs an HTTP status with a JSON body that is already serialized; the success and error builders
 * end in the same function, so a body is dumped in one place.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "protocol/ApiError.hpp"
#include "protocol/JsonReader.hpp"

namespace backend {

// One answer of the bundled backend: an HTTP status and a JSON body.
struct Reply {
  int status = 200;
  std::string body;

  static Reply Json(int status, const nlohmann::json& body) { return {status, protocol::Dump(body)}; }
  static Reply Success(nlohmann::json data) { return Json(200, protocol::SuccessEnvelope(std::move(data))); }
  // The HTTP status is taken from the error's own `code`.
  static Reply Error(const protocol::ApiError& error) { return Json(error.code, protocol::ToJson(error)); }
  static Reply Error(protocol::ErrorCode code, int status, std::string message,
                     protocol::Problems details = {}) {
    return Error(protocol::ApiError::Of(code, status, std::move(message), std::move(details)));
  }
};

}  // namespace backend
