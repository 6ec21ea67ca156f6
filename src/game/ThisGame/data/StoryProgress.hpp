#pragma once

#include <string_view>

// What winning a story stage gives the player to keep: the level won and the one after it are open
// on the level-selection screen. The persistence manager is made to run first (a stage started on its own
// has none yet), so that the unlock is also in the snapshot the next start loads.
class StoryProgress {
 public:
  StoryProgress() = delete;

  // The stage playing the scene `sceneName` was won.
  static void StageWon(std::string_view sceneName);
};
