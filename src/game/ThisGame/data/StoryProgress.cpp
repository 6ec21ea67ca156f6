/*
 * Turns a won scene into unlocked levels through a temporary LevelUnlocker, and does nothing when
 * the level data is missing.
 */
#include "game/ThisGame/data/StoryProgress.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Text.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/DataPersistance.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "game/ThisGame/data/LevelUnlocker.hpp"

void StoryProgress::StageWon(std::string_view sceneName) {
  // Called only for its side effect; it has to come before the unlock, whose event the manager
  // answers by saving.
  DataPersistance::Instance();
  const std::shared_ptr<LevelData> levels = DataHolder::GetLevelData();
  if (!levels) return;
  if (!LevelUnlocker(levels).UnlockAfterWin(sceneName)) {
    engine::Log::Info("No level plays the scene " + engine::Quoted(sceneName) +
                      ": winning it unlocks nothing");
  }
}
