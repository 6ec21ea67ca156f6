/*
 * Answers questions about an ordered level list and one cursor into it, asking each level for its
 * lock at the time of the call. Queries that use the cursor pass it through LevelAt first, so a
 * cursor outside the list is logged and gives 0, false or an empty value. Nothing here moves the
 * cursor: a caller takes the returned index and stores it with SetSelectedLevelIndex.
 */
#include "game/ThisGame/data/LevelData.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include <utility>

#include "engine/core/Log.hpp"

void LevelData::Describe(engine::TypeBuilder<LevelData, engine::DataAsset>& t) {
  t.Field("levels", &LevelData::levels);
}

const Level* LevelData::LevelAt(int32_t index) const {
  if (index < 0 || index >= levelsLength()) {
    engine::Log::Error("Level index not found");
    return nullptr;
  }
  return &levels[static_cast<size_t>(index)];
}

Level* LevelData::LevelAt(int32_t index) {
  // The const overload does the bounds check and the logging; the cast only restores the write
  // access this overload already has.
  return const_cast<Level*>(std::as_const(*this).LevelAt(index));
}

int32_t LevelData::IndexOfScene(std::string_view sceneName) const {
  for (int32_t index = 0; index < levelsLength(); ++index) {
    // The first match wins when two levels name the same scene.
    if (levels[static_cast<size_t>(index)].sceneName == sceneName) return index;
  }
  return -1;
}

Level LevelData::SelectedLevel() const {
  const Level* level = LevelAt(selectedLevelIndex_);
  return level != nullptr ? *level : Level();
}

std::string LevelData::SelectedLevelSceneName() const {
  const Level* level = LevelAt(selectedLevelIndex_);
  return level != nullptr ? level->sceneName : std::string();
}

std::string LevelData::SelectedLevelName() const {
  const Level* level = LevelAt(selectedLevelIndex_);
  return level != nullptr ? level->levelName : std::string();
}

int32_t LevelData::HighestUnlockedLevel() const {
  int32_t highest = 0;
  for (int32_t index = 0; index < levelsLength(); ++index) {
    // An unlocked level behind a locked one does not count: unlocked, unlocked, locked, unlocked
    // gives 1.
    if (levels[static_cast<size_t>(index)].isLocked()) break;
    highest = index;
  }
  return highest;
}

bool LevelData::isNextLevelUnlocked() const {
  // Checked before adding 1, since a cursor of -1 would otherwise answer for level 0.
  if (LevelAt(selectedLevelIndex_) == nullptr) return false;
  const int32_t next = selectedLevelIndex_ + 1;
  return next < levelsLength() && !levels[static_cast<size_t>(next)].isLocked();
}

int32_t LevelData::NextLevelIndex() const {
  if (LevelAt(selectedLevelIndex_) == nullptr) return 0;
  const int32_t next = selectedLevelIndex_ + 1;
  // Ignores the lock, so an unlocker can aim at a locked level. With three levels, cursor 1 gives
  // 2 and cursor 2 stays at 2.
  return next < levelsLength() ? next : selectedLevelIndex_;
}

int32_t LevelData::NextUnlockedLevelIndex() const {
  if (LevelAt(selectedLevelIndex_) == nullptr) return 0;
  return isNextLevelUnlocked() ? selectedLevelIndex_ + 1 : selectedLevelIndex_;
}

int32_t LevelData::PreviousLevelIndex() const {
  if (LevelAt(selectedLevelIndex_) == nullptr) return 0;
  return selectedLevelIndex_ <= 0 ? 0 : selectedLevelIndex_ - 1;
}
