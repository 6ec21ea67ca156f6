/*
 * Follows the click of its object's Button and turns it into a tap on the scripted input.
 */
#include "game/ThisGame/menu/MenuInputButton.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/ui/Button.hpp"
#include "kits/touch/ScriptedInput.hpp"

void MenuInputButton::Describe(engine::TypeBuilder<MenuInputButton, engine::Behaviour>& t) {
  t.Field("button", &MenuInputButton::button);
}

void MenuInputButton::OnCreate() {
  auto* own = GetComponent<engine::Button>();
  if (own == nullptr) {
    engine::Log::Error("MenuInputButton on " + sceneObject().name() +
                       ": no Button on its object; it presses nothing");
    // click_ stays unconnected, so ClickHandler is not reached by a click.
    return;
  }
  click_.Follow(own->OnClick, &MenuInputButton::ClickHandler);
}

void MenuInputButton::ClickHandler() {
  // With an empty name the click is dropped without an error.
  if (!button.empty()) touch::ScriptedInput(sceneObject().world()).Tap(button);
}
