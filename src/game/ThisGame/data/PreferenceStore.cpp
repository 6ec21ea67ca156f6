#include "game/ThisGame/data/PreferenceStore.hpp"

#include "engine/platform/Preferences.hpp"
#include "engine/scene/World.hpp"

// Looked up in the current world on every call; no reference is cached here.
engine::Preferences& PreferenceStore() {
  return engine::World::Current().Get<engine::Preferences>();
}
