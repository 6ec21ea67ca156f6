#include "engine/ui/Button.hpp"
#include "engine/reflect/TypeBuilder.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/ButtonClicks.hpp"

namespace engine {

void Button::Describe(TypeBuilder<Button, UIElement>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("onClick", &Button::onClick);
  t.Operation("Click", &Button::Click);
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  if (const ButtonClicks* clicks = sceneObject().world().GetSubsystem<ButtonClicks>();
      clicks && clicks->listener)
    clicks->listener(*this);
  // A call of the list may destroy the button (a menu closing itself); a destroyed button tells no one.
  if (StillAliveAfter(*this, [&] { onClick.Invoke(); })) OnClick.Publish();
  return true;
}

}  // namespace engine
