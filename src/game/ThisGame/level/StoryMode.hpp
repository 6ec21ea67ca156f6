#pragma once

#include "game/Harrowdale/Common/Singleton/Singleton.hpp"

// The story-stage controller, on the same object as the stage's LevelManager (which is how the level
// state machine tells a story stage from the challenge arena).
class StoryMode : public Harrowdale::Common::Singleton::Singleton<StoryMode> {
 public:
  static void Describe(
      engine::TypeBuilder<StoryMode, Harrowdale::Common::Singleton::Singleton<StoryMode>>& t);
};
