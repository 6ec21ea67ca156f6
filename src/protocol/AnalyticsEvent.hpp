#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

// The analytics collector's rules for events: the categories user, session_end, design,
// progression, business, resource and error with the session's default annotations, and sdk_error
// (a client library's report on itself) with the device's alone.
class AnalyticsEvent {
 public:
  // What our own client sends; the collector takes any.
  static constexpr std::string_view kSdkVersion = "rest api v2";
  static constexpr int kFormatVersion = 2;

  // One to `maxParts` colon-separated parts of 1 to 64 characters from A-Z a-z 0-9, white space and
  // - _ . ( ) ! ?
  static bool IsValidEventId(std::string_view id, size_t minParts, size_t maxParts);
  // Status:Part1[:Part2[:Part3]] with the status Start, Complete or Fail.
  static bool IsValidProgressionId(std::string_view id);
  // Why the collector refuses the event; empty when it takes it.
  static std::string Problem(const nlohmann::json& event);
};

}  // namespace protocol
