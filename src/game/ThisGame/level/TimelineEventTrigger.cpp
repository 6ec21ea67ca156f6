/*
 * Turns the engine's enable callback into a run of the event list set in content.
 */
#include "game/ThisGame/level/TimelineEventTrigger.hpp"

#include "engine/reflect/TypeBuilder.hpp"

void TimelineEventTrigger::Describe(engine::TypeBuilder<TimelineEventTrigger, engine::Behaviour>& t) {
  t.Field("Function", &TimelineEventTrigger::Function);
}

void TimelineEventTrigger::OnEnable() {
  Function.Invoke();
}
