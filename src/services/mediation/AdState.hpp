#pragma once

#include <string_view>

namespace mediation {

// The state texts a display listener receives, with the tag the ad was shown with.
struct AdState {
  static constexpr std::string_view kShow = "show";
  static constexpr std::string_view kHide = "hide";
  static constexpr std::string_view kClick = "click";
  static constexpr std::string_view kFailed = "failed";
  static constexpr std::string_view kAvailable = "available";
  static constexpr std::string_view kFetchFailed = "fetch_failed";
  static constexpr std::string_view kAudioStarting = "audio_starting";
  static constexpr std::string_view kAudioFinished = "audio_finished";
  static constexpr std::string_view kIncentivizedComplete = "incentivized_result_complete";
  static constexpr std::string_view kIncentivizedIncomplete = "incentivized_result_incomplete";
};

}  // namespace mediation
