/*
 * Appends one Call per method call to a single list, so the order across the three kinds is kept,
 * and lines() turns that list into text.
 */
#include "services/gameanalytics/RecordingClient.hpp"

namespace gameanalytics {

void RecordingClient::Initialize() {
  // initialized_ is read before it is set, so the first call records false and a second one true.
  // The status is only a filler here and in design events.
  calls_.push_back({Call::Kind::Initialize, {}, ProgressionStatus::Start, initialized_});
  initialized_ = true;
}

void RecordingClient::AddDesignEvent(const std::string& eventId) {
  calls_.push_back({Call::Kind::Design, eventId, ProgressionStatus::Start, initialized_});
}

void RecordingClient::AddProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  calls_.push_back({Call::Kind::Progression, progression01, status, initialized_});
}

std::vector<std::string> RecordingClient::lines() const {
  std::vector<std::string> result;
  for (const Call& call : calls_) {
    switch (call.kind) {
      case Call::Kind::Initialize:
        result.push_back("initialize");
        break;
      case Call::Kind::Design:
        result.push_back("design " + call.text);
        break;
      case Call::Kind::Progression:
        result.push_back("progression " + engine::NameOf(call.status) + " " + call.text);
        break;
    }
  }
  return result;
}

}  // namespace gameanalytics
