#pragma once

#include <string>

#include "engine/scene/Behaviour.hpp"
#include "engine/scene/Subscription.hpp"

// Makes the Button on its object press a named button of the input rig: a click (by the mouse, a
// finger or the keyboard's menu navigation) is a tap of `button`, which the screens that poll the
// rig (the shop, the level selection) act on in the next frame, as they do on its key.
class MenuInputButton : public engine::Behaviour {
 public:
  std::string button;

  static void Describe(engine::TypeBuilder<MenuInputButton, engine::Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  void ClickHandler();

  engine::Subscription click_{*this};
};
