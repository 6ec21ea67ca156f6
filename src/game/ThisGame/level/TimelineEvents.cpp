/*
 * Lets a cutscene report its end through a static event, which LevelManager answers by asking for
 * GamePlay.
 */
#include "game/ThisGame/level/TimelineEvents.hpp"
#include "engine/reflect/TypeBuilder.hpp"

void TimelineEvents::Describe(engine::TypeBuilder<TimelineEvents, engine::Behaviour>& t) {
  t.Operation("Trigger_OnIntroTimelineEnd", &TimelineEvents::Trigger_OnIntroTimelineEnd);
  t.Operation("Trigger_OnBossTimelineEnd", &TimelineEvents::Trigger_OnBossTimelineEnd);
}

void TimelineEvents::Trigger_OnIntroTimelineEnd() {
  OnIntroTimelineEnd.Publish();
}

void TimelineEvents::Trigger_OnBossTimelineEnd() {
  // LevelManager follows this one event for both cutscenes.
  OnIntroTimelineEnd.Publish();
}
