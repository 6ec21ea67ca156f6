#pragma once

#include <memory>

#include "engine/core/StaticEvent.hpp"

class LevelData;

// Stepping through the levels: forward only onto an unlocked level, back down to the first. Every
// step is announced, whether or not the selection moved.
class LevelSelection {
 public:
  static inline engine::StaticEvent<LevelSelection> OnSelectedLevelChanged;

  explicit LevelSelection(std::shared_ptr<LevelData> levelData);

  void GoToNextLevel();
  void GoToPreviousLevel();

 private:
  std::shared_ptr<LevelData> _levelData;
};
