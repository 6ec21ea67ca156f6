#include "game/ThisGame/level/TimelineEvents.hpp"

void TimelineEvents::Describe(engine::TypeBuilder<TimelineEvents>& t) {
  t.Base<engine::Behaviour>();
  t.Operation("Trigger_OnIntroTimelineEnd", &TimelineEvents::Trigger_OnIntroTimelineEnd);
  t.Operation("Trigger_OnBossTimelineEnd", &TimelineEvents::Trigger_OnBossTimelineEnd);
}

void TimelineEvents::Trigger_OnIntroTimelineEnd() {
  OnIntroTimelineEnd.Publish();
}

void TimelineEvents::Trigger_OnBossTimelineEnd() {
  OnIntroTimelineEnd.Publish();
}
