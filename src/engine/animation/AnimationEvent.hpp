#pragma once

#include "engine/content/EventList.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {

// A moment of a clip at which calls are made. In content:
//   {"time": 4.0, "calls": [{"object": "ship", "component": "EnemySpaceShip", "call": "OnExitingArena"}]}
struct AnimationEvent {
  float time = 0.0f;
  EventList calls;

  static void Describe(TypeBuilder<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time);
    t.Field("calls", &AnimationEvent::calls);
  }
};

}  // namespace engine
