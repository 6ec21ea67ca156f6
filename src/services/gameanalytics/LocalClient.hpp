#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "services/gameanalytics/Client.hpp"

namespace gameanalytics {

// The game's analytics client until one talks to the service: it keeps the events of the run in
// memory, in order, and sends them nowhere. The first event says so in one log line. The oldest
// events give way once kMaxEvents are kept, so a long run cannot grow without bound.
class LocalClient : public Client {
 public:
  static constexpr size_t kMaxEvents = 10000;

  void Initialize() override;
  void AddDesignEvent(const std::string& eventId) override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression01) override;

  // Oldest first: "design Clicked_StoryMode", "progression Fail Stage no. 2".
  const std::deque<std::string>& events() const { return events_; }
  bool initialized() const { return initialized_; }

 private:
  void Keep(std::string text);

  std::deque<std::string> events_;
  bool initialized_ = false;
  bool told_ = false;
};

}  // namespace gameanalytics
