#pragma once

#include "engine/content/EventList.hpp"
#include "engine/scene/Behaviour.hpp"

// How a cutscene sequence calls into the game: each time the sequence switches this object on, the
// calls of Function run.
class TimelineEventTrigger : public engine::Behaviour {
 public:
  engine::EventList Function;

  static void Describe(engine::TypeBuilder<TimelineEventTrigger, engine::Behaviour>& t);

 protected:
  void OnEnable() override;
};
