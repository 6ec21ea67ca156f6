/*
 * Each step takes its target index from the level data, stores it, and only then publishes, so
 * subscribers redraw from the new selection.
 */
#include "game/ThisGame/levels/LevelSelection.hpp"

#include "game/ThisGame/data/LevelData.hpp"

// The data must not be null: both steps dereference it.
LevelSelection::LevelSelection(std::shared_ptr<LevelData> levelData) : _levelData(std::move(levelData)) {}

void LevelSelection::GoToNextLevel() {
  _levelData->SetSelectedLevelIndex(_levelData->NextUnlockedLevelIndex());
  OnSelectedLevelChanged.Publish();
}

void LevelSelection::GoToPreviousLevel() {
  _levelData->SetSelectedLevelIndex(_levelData->PreviousLevelIndex());
  OnSelectedLevelChanged.Publish();
}
