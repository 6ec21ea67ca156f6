/*
 * Each input step, queued device events become reports on an InputState. Apply runs the releases
 * kept from the step before, then the new events, and sends each to the handler for its kind;
 * mouse movement is summed along the way and reported once at the end. Keys and mouse buttons meet
 * in Bound, which merges several sources into one button or axis, while pointers go to the
 * on-screen control they went down on. Cursor locking is a round trip: this code requests it, and
 * mouseLocked_ changes when the CursorLocked event comes back.
 */
#include "kits/touch/DeviceInput.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputDevices.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UIOrder.hpp"
#include "kits/touch/InputBindings.hpp"
#include "kits/touch/InputRig.hpp"
#include "kits/touch/InputState.hpp"
#include "kits/touch/TouchControl.hpp"

namespace touch {
namespace {

using Kind = engine::DeviceEvent::Kind;

bool RigIsLive(const engine::World& world) {
  for (const InputRig* rig : world.FindAll<InputRig>()) {
    if (rig->isActiveAndEnabled()) return true;
  }
  return false;
}

}  // namespace

DeviceInput::DeviceInput() = default;
DeviceInput::~DeviceInput() = default;

// Loaded at the first call and kept from then on, the empty fallback included, so a failed load is
// not tried again. Apply calls this before anything else because Key, BindingsFed and
// ReleaseMouseButtons use bindings_ without checking it.
const InputBindings& DeviceInput::Bindings(engine::World& world) {
  if (!bindings_) {
    bindings_ = std::static_pointer_cast<InputBindings>(
        world.Get<engine::Resources>().LoadDataAsset(InputBindings::PATH, engine::TypeOf<InputBindings>()));
    // Without the file the keyboard does nothing, and the line above said why; the mouse still looks.
    if (!bindings_) bindings_ = std::make_shared<InputBindings>();
  }
  return *bindings_;
}

void DeviceInput::Apply(engine::World& world, const std::vector<engine::DeviceEvent>& events,
                        InputState& input) {
  const InputBindings& bindings = Bindings(world);
  std::vector<engine::DeviceEvent> step;
  // The swap leaves heldOver_ empty to collect this step's early releases while the previous ones
  // are worked through. Those go first, and with the sets of what went down just cleared, they are
  // not put off a second time.
  step.swap(heldOver_);
  step.insert(step.end(), events.begin(), events.end());
  downThisStep_.clear();
  pointersDownThisStep_.clear();
  for (const engine::DeviceEvent& event : step) {
    if (LetGoTooSoon(event)) {
      heldOver_.push_back(event);
      continue;
    }
    NoteWentDown(event);
    switch (event.kind) {
      case Kind::KeyDown:
        Key(event, true, input);
        if (event.name == bindings.unlockKey && mouseLocked_)
          world.Get<engine::InputDevices>().RequestCursorLock(false);
        break;
      case Kind::KeyUp:
        Key(event, false, input);
        break;
      case Kind::MouseButtonDown:
      case Kind::MouseButtonUp: {
        const bool down = event.kind == Kind::MouseButtonDown;
        // A click made while the cursor is free feeds no binding. Its release is then dropped by
        // the next check, since the button was never entered as held.
        if (down && !mouseLocked_) break;
        if (down == heldMouseButtons_.contains(event.name)) break;
        if (down) {
          heldMouseButtons_.insert(event.name);
        } else {
          heldMouseButtons_.erase(event.name);
        }
        for (const InputBinding& binding : bindings.mouseButtons) {
          if (binding.key == event.name) Bound("mouse " + event.name, binding, down, input);
        }
        break;
      }
      case Kind::MouseMotion:
        // Several movements in one step add up, and ReportLook turns the sum into one axis value.
        // A delta that is not finite is dropped, as it would spoil the whole sum.
        if (mouseLocked_ && engine::IsFinite(glm::vec3(event.delta, 0.0f))) mouseMotion_ += event.delta;
        break;
      case Kind::Scroll:
        input.ReportScroll(event.delta.y);
        break;
      case Kind::PointerDown:
      case Kind::PointerMove:
      case Kind::PointerUp:
        Pointer(world, event, input);
        break;
      case Kind::CursorLocked:
        Lock(event.locked, input);
        break;
    }
  }
  ReportLook(bindings, input);
  for (TouchControl* control : world.FindAll<TouchControl>()) {
    if (control->isActiveAndEnabled()) control->EndInputStep(input);
  }
  // The pointer is free while a modal screen is up, for the player to answer it.
  if (mouseLocked_ && (!RigIsLive(world) || engine::UIOrder::TopModal(world) != nullptr))
    world.Get<engine::InputDevices>().RequestCursorLock(false);
}

// For a key that goes down and up in one batch, the press is handled now and the release waits in
// heldOver_, so the button reads as held for a step between them. The prefixes keep keys and mouse
// buttons of the same name apart in the one set.
bool DeviceInput::LetGoTooSoon(const engine::DeviceEvent& event) const {
  switch (event.kind) {
    case Kind::KeyUp:
      return downThisStep_.contains("key " + event.name);
    case Kind::MouseButtonUp:
      return downThisStep_.contains("mouse " + event.name);
    case Kind::PointerUp:
      return pointersDownThisStep_.contains(event.pointer);
    default:
      return false;
  }
}

void DeviceInput::NoteWentDown(const engine::DeviceEvent& event) {
  if (event.kind == Kind::KeyDown) downThisStep_.insert("key " + event.name);
  if (event.kind == Kind::MouseButtonDown) downThisStep_.insert("mouse " + event.name);
  if (event.kind == Kind::PointerDown) pointersDownThisStep_.insert(event.pointer);
}

void DeviceInput::Key(const engine::DeviceEvent& event, bool down, InputState& input) {
  // A key held down repeats; only its first press and its release count.
  if (down == heldKeys_.contains(event.name)) return;
  std::vector<size_t> fed;
  if (down) {
    // The choice of bindings is stored with the held key, because claims may differ by the time it
    // is released. The indexes stay good since bindings_ is not replaced once set.
    fed = BindingsFed(event.name, input);
    heldKeys_.emplace(event.name, fed);
    if (event.code > 0) input.ReportKeyDown(event.code);
  } else {
    // What the press fed is let go, whatever has been claimed since.
    auto held = heldKeys_.find(event.name);
    fed = std::move(held->second);
    heldKeys_.erase(held);
    if (event.code > 0) input.ReportKeyUp(event.code);
  }
  for (size_t index : fed)
    Bound("key " + event.name, bindings_->keys[index], down, input);
}

// If a key feeds two buttons and one of them is claimed, just that binding's index comes back;
// with no claim, both do. A binding with only an axis cannot be claimed, so a claim on the key's
// button leaves it out.
std::vector<size_t> DeviceInput::BindingsFed(std::string_view key, const InputState& input) const {
  std::vector<size_t> all;
  std::vector<size_t> claimed;
  for (size_t i = 0; i < bindings_->keys.size(); ++i) {
    const InputBinding& binding = bindings_->keys[i];
    if (binding.key != key) continue;
    all.push_back(i);
    if (!binding.button.empty() && input.claimed(binding.button)) claimed.push_back(i);
  }
  return claimed.empty() ? all : claimed;
}

void DeviceInput::Bound(const std::string& source, const InputBinding& binding, bool down,
                        InputState& input) {
  // Two keys on one button count as one hold: the first press takes the count from 0 to 1 and is
  // reported, the second makes it 2 in silence, and the release is reported when the count returns
  // to 0. A release without a holder changes nothing.
  if (!binding.button.empty()) {
    int& holders = buttonHolders_[binding.button];
    if (down && holders++ == 0) input.ReportPress(binding.button);
    if (!down && holders > 0 && --holders == 0) input.ReportRelease(binding.button);
  }
  // The axis is summed afresh from what is still held. Keys worth 1 and -1 held together give 0,
  // letting go of the second gives 1 again, and two keys worth 1 are clamped to 1. When the last
  // part goes, the sum of 0 brings the axis back to rest.
  if (!binding.axis.empty()) {
    engine::StringMap<float>& parts = axisParts_[binding.axis];
    if (down) {
      parts[source] = std::isfinite(binding.value) ? binding.value : 0.0f;
    } else {
      parts.erase(source);
    }
    float sum = 0.0f;
    for (const auto& [name, value] : parts)
      sum += value;
    input.ReportAxis(binding.axis, std::clamp(sum, -1.0f, 1.0f));
  }
}

void DeviceInput::Pointer(engine::World& world, const engine::DeviceEvent& event, InputState& input) {
  const glm::vec2 screen(world.Get<engine::Screen>().size());
  const float scale = engine::UIElement::InterfaceScale(world, screen);
  auto captured = pointers_.find(event.pointer);
  if (event.kind == Kind::PointerMove) {
    // The control may have gone away since the pointer went down on it, hence the check of the
    // reference as well as of the entry.
    if (captured != pointers_.end() && captured->second)
      captured->second->PointerMove(input, event.position, captured->second->ScreenRect(screen), scale);
    return;
  }
  if (event.kind == Kind::PointerUp) {
    if (captured != pointers_.end()) {
      if (captured->second) captured->second->PointerUp(input);
      pointers_.erase(captured);
    }
    return;
  }
  if (event.pointer != engine::DeviceEvent::kMousePointer && !fingerSeen_) {
    // A touch screen has no cursor to free: looking is allowed from the first touch on.
    fingerSeen_ = true;
    input.ReportCursorLocked(true);
  }
  // What is drawn on top at the point takes it: a free control, or the interface (a button, a
  // blocking element, a modal screen), which the renderer's own hit test serves.
  const bool mouse = event.pointer == engine::DeviceEvent::kMousePointer;
  // A control already held is passed over, so a second finger cannot take it from the first, and
  // the mouse gets just those controls that accept it.
  engine::UIElement* top =
      engine::UIOrder::TopAt(world, event.position, screen, [mouse](const engine::UIElement& element) {
        if (const auto* control = dynamic_cast<const TouchControl*>(&element))
          return !control->held() && (!mouse || control->takesMouse());
        return engine::UIOrder::InterfaceItem(element);
      });
  // An interface element on top is no TouchControl, so the press is not captured here; being
  // non-null, it also keeps the click from locking the cursor below.
  if (auto* control = dynamic_cast<TouchControl*>(top)) {
    pointers_[event.pointer] = *control;
    control->PointerDown(input, event.position, control->ScreenRect(screen), scale);
    return;
  }
  if (top == nullptr && mouse && !mouseLocked_ && RigIsLive(world))
    world.Get<engine::InputDevices>().RequestCursorLock(true);
}

// Losing the lock lets go of the mouse buttons, because a later release may not arrive, and drops
// movement gathered earlier in the step so that the view does not jump. Once a finger has been
// seen, the input still reports the cursor as locked.
void DeviceInput::Lock(bool locked, InputState& input) {
  mouseLocked_ = locked;
  if (!locked) {
    ReleaseMouseButtons(input);
    mouseMotion_ = glm::vec2(0.0f);
  }
  input.ReportCursorLocked(locked || fingerSeen_);
}

void DeviceInput::ReleaseMouseButtons(InputState& input) {
  // The held set is emptied before the releases are reported, so a real button-up that follows
  // finds nothing held and does not lower the holder count twice. The clear is needed because a
  // moved-from set has no guaranteed content.
  const engine::StringSet held = std::move(heldMouseButtons_);
  heldMouseButtons_.clear();
  for (const std::string& name : held) {
    for (const InputBinding& binding : bindings_->mouseButtons) {
      if (binding.key == name) Bound("mouse " + name, binding, false, input);
    }
  }
}

void DeviceInput::ReportLook(const InputBindings& bindings, InputState& input) {
  const bool moving = mouseMotion_ != glm::vec2(0.0f);
  // One report of zero follows the last movement, or the look axes would keep their old value and
  // the view would go on turning. After that nothing is reported until the mouse moves again,
  // which leaves the axes free for other sources.
  if (!moving && !lookReported_) return;
  const float sensitivity = std::isfinite(bindings.mouseSensitivity) ? bindings.mouseSensitivity : 0.0f;
  // Without inversion the sign flips: a y movement of 3 at a sensitivity of 0.5 reports -1.5, and
  // with invertMouseY it reports 1.5.
  const float vertical = (bindings.invertMouseY ? 1.0f : -1.0f) * mouseMotion_.y * sensitivity;
  if (!bindings.mouseXAxis.empty()) input.ReportAxis(bindings.mouseXAxis, mouseMotion_.x * sensitivity);
  if (!bindings.mouseYAxis.empty()) input.ReportAxis(bindings.mouseYAxis, vertical);
  lookReported_ = moving;
  mouseMotion_ = glm::vec2(0.0f);
}

}  // namespace touch
