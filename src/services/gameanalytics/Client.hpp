#pragma once

#include <string>

#include "services/gameanalytics/ProgressionStatus.hpp"

namespace gameanalytics {

// The analytics client the game talks to: initialise (the client reads its own configuration), then
// design events (a named occurrence) and progression events (a level started, completed or failed).
// Nothing comes back; sending and batching are the client's affair.
class Client {
 public:
  virtual ~Client();
  virtual void Initialize() = 0;
  virtual void AddDesignEvent(const std::string& eventId) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01) = 0;
  // Called once a frame: a client that sends in batches sends when it is time.
  virtual void Update() {}
  // The app went to the background, where it may be killed: the session ends and what is queued is
  // sent now. Resume starts a new session when it comes back.
  virtual void Suspend() {}
  virtual void Resume() {}
};

}  // namespace gameanalytics
