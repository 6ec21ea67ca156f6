/*
 * Redraws the whole level list from the shared level data, once at start and again after each
 * announced selection step. Nothing is kept between redraws, so a row's text, colour and lock
 * follow the data alone.
 */
#include "game/ThisGame/levels/LevelList.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/LevelData.hpp"

void LevelList::Describe(engine::TypeBuilder<LevelList, engine::Behaviour>& t) {
  t.Field("rows", &LevelList::rows);
  t.Field("locks", &LevelList::locks);
  t.Field("selectedColor", &LevelList::selectedColor);
  t.Field("color", &LevelList::color);
  t.Field("lockedColor", &LevelList::lockedColor);
}

void LevelList::OnCreate() {
  levelData_ = DataHolder::GetLevelData();
}

void LevelList::OnStart() {
  Redraw();
}

void LevelList::Redraw() {
  if (!levelData_) return;
  const std::vector<Level>& levels = levelData_->levels;
  // Runs to the longer of the two lists, since their lengths may differ; rows and locks beyond the
  // last level are hidden.
  for (size_t i = 0; i < rows.size() || i < locks.size(); ++i) {
    const bool exists = i < levels.size();
    // Requiring i > 0 also keeps levels[i - 1] below in range.
    const bool locked = exists && i > 0 && levels[i].isLocked();
    if (i < locks.size() && locks[i]) locks[i]->SetActive(locked);
    if (i >= rows.size() || !rows[i]) continue;
    engine::Text& row = *rows[i];
    row.sceneObject().SetActive(exists);
    if (!exists) continue;
    row.SetText(locked ? levels[i].levelName + " - " + UNLOCK_PREFIX + levels[i - 1].levelName + UNLOCK_SUFFIX
                       : levels[i].levelName);
    // Selection wins over the locked colour.
    const bool selected = static_cast<int32_t>(i) == levelData_->SelectedLevelIndex();
    row.color = selected ? selectedColor : (locked ? lockedColor : color);
  }
}
