#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "game/ThisGame/levels/LevelSelection.hpp"

class LevelData;

// Every level on the level screen, locked ones too: row i names level i, and for a locked level
// shows its lock (`locks`, i) and what unlocks it ("Win Outskirts to unlock": the level before it).
// The first level is always playable and shows no lock. The selected level's row is lit.
class LevelList : public engine::Behaviour {
 public:
  static constexpr const char* UNLOCK_PREFIX = "Win ";
  static constexpr const char* UNLOCK_SUFFIX = " to unlock";

  std::vector<engine::Ref<engine::Text>> rows;
  std::vector<engine::Ref<engine::SceneObject>> locks;
  engine::Color selectedColor{1.0f, 0.8f, 0.3f, 1.0f};
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color lockedColor{0.6f, 0.62f, 0.66f, 1.0f};

  static void Describe(engine::TypeBuilder<LevelList, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void Redraw();

  std::shared_ptr<LevelData> levelData_;
  engine::Subscription changed_{*this, LevelSelection::OnSelectedLevelChanged, &LevelList::Redraw};
};
