/*
 * Describes a level's authored fields and keeps its lock state in the preference store, with no
 * copy in the object.
 */
#include "game/ThisGame/data/Level.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/platform/Preferences.hpp"
#include "game/ThisGame/data/Constants.hpp"
#include "game/ThisGame/data/PreferenceStore.hpp"

void Level::Describe(engine::TypeBuilder<Level>& t) {
  t.Field("levelName", &Level::levelName);
  t.Field("sceneName", &Level::sceneName);
  t.Field("defaultLockStatus", &Level::defaultLockStatus);
}

std::string Level::LockKey() const {
  return std::string(Constants::K_LEVEL_LOCKED) + levelName;
}

bool Level::isLocked() const {
  // The stored number means unlocked: 1 is open and 0 is locked. A missing key reads as 0, so it
  // counts as locked.
  return PreferenceStore().GetInt(LockKey(), 0) == 0;
}

void Level::SetIsLocked(bool locked) {
  PreferenceStore().SetInt(LockKey(), locked ? 0 : 1);
}
