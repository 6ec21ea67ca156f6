/*
 * Drives the level screen from polled buttons. Creation fetches the shared level data and picks
 * the starting level, start builds the LevelSelection that makes the steps, and each step's
 * announcement comes back through the subscription to Redraw, which updates the arrows. Without
 * level data no LevelSelection exists, and input is ignored.
 */
#include "game/ThisGame/levels/LevelSelectionUI.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/ui/UIOrder.hpp"

#include "game/Harrowdale/Common/SceneLoadingManager.hpp"
#include "game/ThisGame/data/DataHolder.hpp"
#include "game/ThisGame/data/LevelData.hpp"
#include "kits/touch/Input.hpp"

LevelSelectionUI::LevelSelectionUI() = default;
LevelSelectionUI::~LevelSelectionUI() = default;

void LevelSelectionUI::Describe(engine::TypeBuilder<LevelSelectionUI, engine::Behaviour>& t) {
  t.Field("NextLevelButton", &LevelSelectionUI::NextLevelButton);
  t.Field("PreviousLevelButton", &LevelSelectionUI::PreviousLevelButton);
}

void LevelSelectionUI::OnCreate() {
  levelData = DataHolder::GetLevelData();
  // Sets the index directly, so no change is announced; the Redraw in OnStart picks it up.
  if (levelData) levelData->SetSelectedLevelIndex(levelData->HighestUnlockedLevel());
}

void LevelSelectionUI::OnStart() {
  // A missing asset was reported by the loader; the screen then stays as it is.
  if (levelData) levelSelection = std::make_unique<LevelSelection>(levelData);
  Redraw();
}

void LevelSelectionUI::OnUpdate() {
  // Beneath a modal screen (the interstitial that opens with the screen) the keys are that screen's.
  if (!levelSelection || engine::UIOrder::Beneath(sceneObject())) return;
  if (touch::Input::GetButtonDown("NextLevel")) levelSelection->GoToNextLevel();
  if (touch::Input::GetButtonDown("PreviousLevel")) levelSelection->GoToPreviousLevel();
  // Read after the steps, so a step and a load pressed in the same frame load the newly selected
  // level.
  if (touch::Input::GetButtonDown("LoadSelectedLevel")) {
    Harrowdale::Common::SceneLoadingManager::Instance().LoadSceneAsync(levelData->SelectedLevelSceneName(),
                                                                       engine::LoadSceneMode::Single);
  }
}

void LevelSelectionUI::Redraw() {
  if (!levelData) return;
  if (NextLevelButton) NextLevelButton->SetActive(levelData->isNextLevelUnlocked());
  if (PreviousLevelButton) PreviousLevelButton->SetActive(levelData->SelectedLevelIndex() != 0);
}
