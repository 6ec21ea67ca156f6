#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StringMap.hpp"
#include "engine/input/DeviceEvent.hpp"

namespace engine {
class World;
}

namespace touch {

struct InputBinding;
class InputBindings;
class InputState;
class TouchControl;

// Turns what the keyboard, the mouse and the touch screen did into the input rig's named axes and
// buttons, through the same reports scripted input makes: keys and mouse buttons by the bindings,
// mouse movement into the look axes, pointers into the on-screen controls they go down on. A click
// on no control while the rig is live asks for the cursor to be locked for mouse look; the unlock key
// (and the rig going away) frees it.
//
// A key, mouse button or pointer let go in the same input step it went down in is let go in the next
// one, so that the quick tap counts for one frame: as a held button, as its axis, as a press of the
// on-screen control.
class DeviceInput {
 public:
  DeviceInput();
  ~DeviceInput();

  void Apply(engine::World& world, const std::vector<engine::DeviceEvent>& events, InputState& input);

 private:
  const InputBindings& Bindings(engine::World& world);
  void Key(const engine::DeviceEvent& event, bool down, InputState& input);
  // The key bindings (by index) a press of `key` feeds: every one of the key's, or, where some name a
  // button a reader has claimed, those alone.
  std::vector<size_t> BindingsFed(std::string_view key, const InputState& input) const;
  void Bound(const std::string& source, const InputBinding& binding, bool down, InputState& input);
  void Pointer(engine::World& world, const engine::DeviceEvent& event, InputState& input);
  void Lock(bool locked, InputState& input);
  void ReleaseMouseButtons(InputState& input);
  void ReportLook(const InputBindings& bindings, InputState& input);
  // Whether `event` lets go of something that went down in this input step: it is then kept for the
  // next one.
  bool LetGoTooSoon(const engine::DeviceEvent& event) const;
  void NoteWentDown(const engine::DeviceEvent& event);

  std::shared_ptr<InputBindings> bindings_;
  // Per axis, what each held key or button adds.
  engine::StringMap<engine::StringMap<float>> axisParts_;
  // Per button, how many keys or mouse buttons hold it.
  engine::StringMap<int> buttonHolders_;
  engine::StringSet heldMouseButtons_;
  // Per held key, the bindings its press fed, so that its release lets go of exactly those.
  engine::StringMap<std::vector<size_t>> heldKeys_;
  std::map<int, engine::Ref<TouchControl>> pointers_;
  // What went down in this input step (keys and mouse buttons by name, pointers by number), and the
  // releases held over to the next step.
  engine::StringSet downThisStep_;
  std::set<int> pointersDownThisStep_;
  std::vector<engine::DeviceEvent> heldOver_;
  glm::vec2 mouseMotion_{0.0f};
  bool lookReported_ = false;
  bool mouseLocked_ = false;
  bool fingerSeen_ = false;
};

}  // namespace touch
