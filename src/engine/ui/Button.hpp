#pragma once

#include "engine/content/EventList.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/UIElement.hpp"

namespace engine {

// A button. A click (from the renderer's pointer input, automation or a test) runs the event list
// set up in content, then the handlers code added. Its label, when it has one, is a Text on a
// child object, drawn in its own rectangle.
class Button : public UIElement {
 public:
  // A button that is not interactable is drawn dimmed and ignores clicks.
  bool interactable = true;
  EventList onClick;
  // Live: the button the keyboard would press, drawn lit (set by a menu's keyboard navigation).
  bool highlighted = false;
  // Handlers added by code (a behaviour follows it with a Subscription).
  Event<Button> OnClick;

  // Clicks the button when it can be clicked: live (enabled, on an active object) and interactable.
  // Runs onClick, then the OnClick handlers, and returns true; otherwise does nothing and returns
  // false.
  bool Click();

  static void Describe(TypeBuilder<Button, UIElement>& t);
};

}  // namespace engine
