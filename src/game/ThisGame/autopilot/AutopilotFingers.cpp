#include "game/ThisGame/autopilot/AutopilotFingers.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/input/InputDevices.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UIElement.hpp"
#include "game/ThisGame/autopilot/AutopilotControls.hpp"
#include "kits/touch/TouchButton.hpp"
#include "kits/touch/TouchLookZone.hpp"
#include "kits/touch/TouchStick.hpp"

namespace {

using Kind = engine::DeviceEvent::Kind;

// Fingers the autopilot puts down are numbered from here, clear of the screen's own.
constexpr int kFirstFinger = 100;
// A dragging finger nearer than this to the look zone's edge (a fraction of its size) is lifted and
// put down again at its home, as a thumb runs out of glass.
constexpr float kLookMargin = 0.1f;

}  // namespace

AutopilotFingers::AutopilotFingers(engine::World& world) : world_(world), nextNumber_(kFirstFinger) {}

AutopilotFingers::~AutopilotFingers() = default;

engine::Rect AutopilotFingers::RectOf(const touch::TouchControl& control) const {
  return control.ScreenRect(glm::vec2(world_.Get<engine::Screen>().size()));
}

AutopilotFingers::Finger& AutopilotFingers::FingerOf(touch::TouchControl& control) {
  for (auto& [held, finger] : fingers_) {
    if (held.Get() == &control) return finger;
  }
  return fingers_.emplace_back(engine::Ref<touch::TouchControl>(control), Finger{nextNumber_++}).second;
}

void AutopilotFingers::Play(const AutopilotControls& controls) {
  const std::vector<touch::TouchControl*> live = world_.FindAll<touch::TouchControl>();
  // A control hidden (the rig under a modal screen) or gone has let go of its finger already.
  for (auto each = fingers_.begin(); each != fingers_.end();) {
    const bool shown = each->first && each->first->isActiveAndEnabled();
    if (!shown && each->second.down) Up(each->second);
    each = shown ? std::next(each) : fingers_.erase(each);
  }
  for (touch::TouchControl* control : live) {
    if (!control->isActiveAndEnabled()) continue;
    if (auto* stick = dynamic_cast<touch::TouchStick*>(control)) {
      Stick(*stick, {controls.AxisValue(stick->horizontalAxis), controls.AxisValue(stick->verticalAxis)});
    } else if (auto* zone = dynamic_cast<touch::TouchLookZone*>(control)) {
      // The zone reads a drag as the turn times its sensitivity, in reference pixels.
      const float sensitivity = zone->sensitivity > 0.0f ? zone->sensitivity : 1.0f;
      Look(*zone,
           glm::vec2(controls.AxisValue(zone->horizontalAxis), controls.AxisValue(zone->verticalAxis)) /
               sensitivity);
    } else if (auto* button = dynamic_cast<touch::TouchButton*>(control)) {
      const bool byAxis = !button->axis.empty() && controls.AxisValue(button->axis) > 0.0f;
      const bool held = byAxis || (!button->button.empty() && controls.Held(button->button));
      Button(*button, held, !button->button.empty() && controls.Tapped(button->button));
    }
  }
}

void AutopilotFingers::Stick(touch::TouchControl& stick, glm::vec2 push) {
  Finger& finger = FingerOf(stick);
  if (push == glm::vec2(0.0f)) {
    if (finger.down) Up(finger);
    return;
  }
  const engine::Rect rect = RectOf(stick);
  const float reach = std::max(1.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
  const glm::vec2 at = rect.center() + glm::vec2(push.x, -push.y) * reach;
  if (finger.down) {
    Move(finger, at);
  } else {
    // Down within the stick's circle, then where the push wants it.
    Down(finger, rect.center());
    Move(finger, at);
  }
}

void AutopilotFingers::Look(touch::TouchControl& zone, glm::vec2 turn) {
  Finger& finger = FingerOf(zone);
  const engine::Rect rect = RectOf(zone);
  // Home: the middle of the zone's upper half, above the buttons that lie over its lower part.
  const glm::vec2 home(rect.center().x, rect.min.y + rect.size.y * 0.25f);
  const glm::vec2 step =
      glm::vec2(turn.x, -turn.y) *
      engine::UIElement::InterfaceScale(world_, glm::vec2(world_.Get<engine::Screen>().size()));
  if (step == glm::vec2(0.0f)) return;
  const glm::vec2 margin = rect.size * kLookMargin;
  const glm::vec2 next = finger.at + step;
  const bool runsOut = next.x < rect.min.x + margin.x || next.x > rect.max().x - margin.x ||
                       next.y < rect.min.y + margin.y || next.y > rect.max().y - margin.y;
  if (finger.down && runsOut) Up(finger);
  if (!finger.down) Down(finger, home);
  Move(finger, finger.at + step);
}

void AutopilotFingers::Button(touch::TouchControl& button, bool hold, bool tap) {
  Finger& finger = FingerOf(button);
  if (hold || tap) {
    if (!finger.down) Down(finger, RectOf(button).center());
    // A tap goes up again at once; the kit counts it for the frame it went down in.
    if (!hold) Up(finger);
  } else if (finger.down) {
    Up(finger);
  }
}

void AutopilotFingers::Down(Finger& finger, glm::vec2 at) {
  finger.at = at;
  finger.down = true;
  Report(Kind::PointerDown, finger);
}

void AutopilotFingers::Move(Finger& finger, glm::vec2 at) {
  if (at == finger.at) return;
  finger.at = at;
  Report(Kind::PointerMove, finger);
}

void AutopilotFingers::Up(Finger& finger) {
  finger.down = false;
  Report(Kind::PointerUp, finger);
}

void AutopilotFingers::Report(Kind kind, const Finger& finger) {
  engine::DeviceEvent event;
  event.kind = kind;
  event.pointer = finger.number;
  event.position = finger.at;
  world_.Get<engine::InputDevices>().Report(event);
}
