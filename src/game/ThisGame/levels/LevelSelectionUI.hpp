#pragma once

#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/scene/Subscription.hpp"
#include "game/ThisGame/levels/LevelSelection.hpp"

class LevelData;

// The level-selection controller. When created it selects the last level of the unbroken run of
// unlocked levels from the first (the first level when none is unlocked); it turns the named buttons
// "NextLevel", "PreviousLevel" and "LoadSelectedLevel" into steps and the start of the selected
// level, and shows each arrow exactly when a step its way is possible.
class LevelSelectionUI : public engine::Behaviour {
 public:
  std::shared_ptr<LevelData> levelData;
  std::unique_ptr<LevelSelection> levelSelection;
  engine::Ref<engine::SceneObject> NextLevelButton;
  engine::Ref<engine::SceneObject> PreviousLevelButton;

  LevelSelectionUI();
  ~LevelSelectionUI() override;

  static void Describe(engine::TypeBuilder<LevelSelectionUI, engine::Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void OnUpdate() override;
  void Redraw();

  engine::Subscription selectionChange_{*this, LevelSelection::OnSelectedLevelChanged,
                                        &LevelSelectionUI::Redraw};
};
