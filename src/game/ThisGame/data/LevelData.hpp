#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/DataAsset.hpp"
#include "game/ThisGame/data/Level.hpp"

// The story stages in play order, and the level chosen on the level-selection screen. Loaded once
// from "Data/LevelData" and shared. Level navigation stops at both ends (no wrap-around); none of the
// properties moves the cursor, which is live and never stored.
//
// A cursor or index that names no level (a damaged asset, an empty list) gives the error line "Level
// index not found" and 0, an empty record or no change.
class LevelData : public engine::DataAsset {
 public:
  std::vector<Level> levels;

  int32_t levelsLength() const { return static_cast<int32_t>(levels.size()); }
  // Plain store: no event, no bounds check.
  int32_t SelectedLevelIndex() const { return selectedLevelIndex_; }
  void SetSelectedLevelIndex(int32_t index) { selectedLevelIndex_ = index; }

  Level SelectedLevel() const;
  std::string SelectedLevelSceneName() const;
  std::string SelectedLevelName() const;
  // The last level of the unbroken run of unlocked levels from the first; 0 when the first is locked
  // or there are none.
  int32_t HighestUnlockedLevel() const;
  // Whether a level follows the selected one and is unlocked.
  bool isNextLevelUnlocked() const;
  // The selected index + 1, or the selected index itself at the last level.
  int32_t NextLevelIndex() const;
  // The selected index + 1 when that level is unlocked, else the selected index.
  int32_t NextUnlockedLevelIndex() const;
  // The selected index − 1, or 0 at the first level.
  int32_t PreviousLevelIndex() const;

  // The index of the level that `sceneName` plays, or -1 when no level plays it.
  int32_t IndexOfScene(std::string_view sceneName) const;

  // The level at `index`, or null after the error line when there is none.
  const Level* LevelAt(int32_t index) const;
  Level* LevelAt(int32_t index);

  static void Describe(engine::TypeBuilder<LevelData, engine::DataAsset>& t);

 private:
  int32_t selectedLevelIndex_ = 0;
};
