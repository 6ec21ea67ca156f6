/*
 * Turns each event into a line of text that Keep adds to a bounded list in memory.
 */
#include "services/gameanalytics/LocalClient.hpp"

#include "engine/core/Log.hpp"

namespace gameanalytics {

void LocalClient::Initialize() {
  initialized_ = true;
}

void LocalClient::AddDesignEvent(const std::string& eventId) {
  Keep("design " + eventId);
}

void LocalClient::AddProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  Keep("progression " + engine::NameOf(status) + " " + progression01);
}

void LocalClient::Keep(std::string text) {
  if (!told_) {
    engine::Log::Info("analytics: events are kept on this device only; nothing sends them yet");
    told_ = true;
  }
  // Room is made before the push, so the size never passes kMaxEvents: event 10001 pushes out the
  // first.
  if (events_.size() == kMaxEvents) events_.pop_front();
  events_.push_back(std::move(text));
}

}  // namespace gameanalytics
