#pragma once

#include <string>

#include "engine/reflect/TypeOf.hpp"

// One story stage of the level list. Its lock is not a field: it lives in the preference store
// under "L222" + levelName (so level names are unique), read and written at once.
class Level {
 public:
  // Display name, and the suffix of the lock key.
  std::string levelName;
  // The scene that plays it.
  std::string sceneName;
  // The authored lock state of a fresh game; nothing reads it.
  bool defaultLockStatus = false;

  // Locked while the stored value is 0 or absent; any other value reads as unlocked.
  bool isLocked() const;
  // Stores 0 for locked, 1 for unlocked.
  void SetIsLocked(bool locked);

  std::string LockKey() const;

  static void Describe(engine::TypeBuilder<Level>& t);
};
