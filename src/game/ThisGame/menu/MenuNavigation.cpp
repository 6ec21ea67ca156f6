#include "game/ThisGame/menu/MenuNavigation.hpp"

#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UIOrder.hpp"
#include "kits/touch/Input.hpp"

namespace {

bool Pressable(const engine::Ref<engine::Button>& button) {
  return button && button->isActiveAndEnabled() && button->interactable;
}

}  // namespace

void MenuNavigation::Describe(engine::TypeBuilder<MenuNavigation, engine::Behaviour>& t) {
  t.Field("buttons", &MenuNavigation::buttons);
  t.Field("backButton", &MenuNavigation::backButton);
}

engine::Button* MenuNavigation::highlighted() const {
  if (highlighted_ < 0 || highlighted_ >= static_cast<int>(buttons.size())) return nullptr;
  return buttons[static_cast<size_t>(highlighted_)].Get();
}

bool MenuNavigation::OnTop() const {
  if (engine::UIOrder::Beneath(sceneObject())) return false;
  const engine::World& world = sceneObject().world();
  const std::vector<MenuNavigation*> live = world.FindAll<MenuNavigation>();
  return !live.empty() && live.back() == this;
}

void MenuNavigation::OnEnable() {
  enabledAtFrame_ = sceneObject().world().time().frameCount();
}

void MenuNavigation::OnStart() {
  // A list set in content is kept. Otherwise inactive buttons are collected too, because Pressable
  // is asked at each move and they may be active by then.
  if (!buttons.empty()) return;
  for (engine::Button* button :
       sceneObject().GetComponentsInChildren<engine::Button>({.includeInactive = true}))
    buttons.emplace_back(*button);
}

void MenuNavigation::OnUpdate() {
  // A key that went down in the frame the panel opened opened it (Escape pausing the level): it
  // is not an answer to the panel.
  if (!OnTop() || enabledAtFrame_ == sceneObject().world().time().frameCount()) return;
  // Submit first: it presses the button that was lit when the keys went down, the one the claim
  // below was made for, not one a key of this same frame moves to.
  if (touch::Input::GetButtonDown(kSubmit) && highlighted_ >= 0 &&
      Pressable(buttons[static_cast<size_t>(highlighted_)])) {
    buttons[static_cast<size_t>(highlighted_)]->Click();
  }
  if (touch::Input::GetButtonDown(kNext)) Move(1);
  if (touch::Input::GetButtonDown(kPrevious)) Move(-1);
  if (touch::Input::GetButtonDown(kBack) && backButton) backButton->Click();
  ClaimKeys();
}

void MenuNavigation::ClaimKeys() const {
  if (!buttons.empty()) {
    touch::Input::Claim(kNext);
    touch::Input::Claim(kPrevious);
  }
  if (highlighted_ >= 0 && Pressable(buttons[static_cast<size_t>(highlighted_)]))
    touch::Input::Claim(kSubmit);
  if (Pressable(backButton)) touch::Input::Claim(kBack);
}

void MenuNavigation::OnDisable() {
  Highlight(-1);
}

void MenuNavigation::Move(int step) {
  const int count = static_cast<int>(buttons.size());
  if (count == 0) return;
  // With no highlight the search starts just outside the list: of 4 buttons, next begins at -1 and
  // reaches 0, previous begins at 4 and reaches 3.
  int at = highlighted_ >= 0 ? highlighted_ : (step > 0 ? -1 : count);
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps a negative remainder in range: from 0 back by one with 4 buttons gives
    // (-1 + 4) % 4 = 3.
    at = ((at + step) % count + count) % count;
    if (Pressable(buttons[static_cast<size_t>(at)])) return Highlight(at);
  }
  Highlight(-1);
}

void MenuNavigation::Highlight(int index) {
  // The old flag is cleared while highlighted_ still points at that button.
  if (engine::Button* old = highlighted()) old->highlighted = false;
  highlighted_ = index;
  if (engine::Button* now = highlighted()) now->highlighted = true;
}
