#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "protocol/ApiError.hpp"
#include "protocol/JsonReader.hpp"

namespace backend {

// One answer of the bundled backend: an HTTP status and a body, JSON unless it says otherwise, with
// any header beyond those the server writes itself (the length, the connection's).
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;

  static Reply Of(int status, std::string body, std::string contentType = "application/json") {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
  }
  static Reply Json(int status, const nlohmann::json& body) { return Of(status, protocol::Dump(body)); }
  static Reply Success(nlohmann::json data) { return Json(200, protocol::SuccessEnvelope(std::move(data))); }
  static Reply Error(const protocol::ApiError& error) { return Json(error.code, protocol::ToJson(error)); }
  static Reply Error(protocol::ErrorCode code, int status, std::string message,
                     protocol::Problems details = {}) {
    return Error(protocol::ApiError::Of(code, status, std::move(message), std::move(details)));
  }
};

}  // namespace backend
