#pragma once

#include <string>
#include <vector>

#include "services/gameanalytics/Client.hpp"

namespace gameanalytics {

// Keeps every call in order instead of sending anything; tests read them back.
class RecordingClient : public Client {
 public:
  struct Call {
    enum class Kind { Initialize, Design, Progression } kind;
    std::string text;  // the event id or the first progression level
    ProgressionStatus status = ProgressionStatus::Start;
    bool initializedBefore = false;  // whether Initialize had already been called
  };

  void Initialize() override;
  void AddDesignEvent(const std::string& eventId) override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression01) override;

  const std::vector<Call>& calls() const { return calls_; }
  bool initialized() const { return initialized_; }
  // The calls as short lines ("design Clicked_StoryMode", "progression Fail Stage no. 2").
  std::vector<std::string> lines() const;

 private:
  std::vector<Call> calls_;
  bool initialized_ = false;
};

}  // namespace gameanalytics
