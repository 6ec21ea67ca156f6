/*
 * Works out late in each frame whether the controls should be visible, from the level state and
 * the topmost modal screen, and switches their object to match.
 */
#include "game/ThisGame/level/TouchControlsDisplay.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UIOrder.hpp"
#include "game/ThisGame/level/LevelManager.hpp"

void TouchControlsDisplay::Describe(engine::TypeBuilder<TouchControlsDisplay, engine::Behaviour>& t) {
  t.Field("controls", &TouchControlsDisplay::controls);
}

void TouchControlsDisplay::OnLateUpdate() {
  if (!controls) return;
  engine::World& world = sceneObject().world();
  // A world without a LevelManager counts as not in play.
  const LevelManager* level = world.FindFirst<LevelManager>();
  const bool shown = level != nullptr && level->currentState == LevelStates::GamePlay &&
                     engine::UIOrder::TopModal(world) == nullptr;
  // Compared first so that SetActive runs on a change only.
  if (controls->activeSelf() != shown) controls->SetActive(shown);
}
