#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/ui/Button.hpp"

// The keyboard's way through one menu panel: the input rig's "MenuNext" and "MenuPrevious" move the
// highlight along `buttons` (wrapping round, passing over buttons that cannot be pressed now; left
// empty, every button below the panel's object in hierarchy order, hidden ones included),
// "MenuSubmit" presses the highlighted button and "MenuBack" presses `backButton`. Nothing is lit
// until the keyboard moves, so the mouse and the fingers meet the panel as it is drawn.
//
// Only the panel on top listens: of the live navigators, the one created last (the panels over the
// main one come after it in the scene), and none beneath a modal screen (an ad, a question) that
// is not its own.
//
// One key, one action: a key bound to a menu button and to a screen's own button as well (Return
// is "MenuSubmit" and the shop's "SelectCharacter") does the menu's action alone while the panel on
// top would act on it: a button is lit for Return, a back button is there for Escape. Otherwise
// the key goes to the screen as bound.
class MenuNavigation : public engine::Behaviour {
 public:
  static constexpr std::string_view kNext = "MenuNext";
  static constexpr std::string_view kPrevious = "MenuPrevious";
  static constexpr std::string_view kSubmit = "MenuSubmit";
  static constexpr std::string_view kBack = "MenuBack";

  std::vector<engine::Ref<engine::Button>> buttons;
  engine::Ref<engine::Button> backButton;

  // The highlighted button, or null.
  engine::Button* highlighted() const;

  static void Describe(engine::TypeBuilder<MenuNavigation, engine::Behaviour>& t);

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  bool OnTop() const;
  // Claims the menu keys this panel would act on at the next frame (touch::Input::Claim).
  void ClaimKeys() const;
  void Move(int step);
  void Highlight(int index);

  int highlighted_ = -1;
  int64_t enabledAtFrame_ = -1;
};
