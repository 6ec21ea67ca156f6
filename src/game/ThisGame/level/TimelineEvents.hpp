#pragma once

#include "engine/core/StaticEvent.hpp"
#include "engine/scene/Behaviour.hpp"

// What a cutscene's end trigger calls: the end of either cutscene is one and the same notification.
class TimelineEvents : public engine::Behaviour {
 public:
  static inline engine::StaticEvent<TimelineEvents> OnIntroTimelineEnd;

  void Trigger_OnIntroTimelineEnd();
  void Trigger_OnBossTimelineEnd();

  static void Describe(engine::TypeBuilder<TimelineEvents, engine::Behaviour>& t);
};
