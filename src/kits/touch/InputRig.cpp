/*
 * Passes resets to the InputState of the object's own world, which need not be the current one
 * Input reads.
 */
#include "kits/touch/InputRig.hpp"

#include "engine/scene/World.hpp"
#include "kits/touch/InputState.hpp"

namespace touch {

void InputRig::ResetAllAxes() {
  sceneObject().world().Get<InputState>().ResetAxes();
}

void InputRig::ResetState() {
  sceneObject().world().Get<InputState>().ResetButtons();
}

void InputRig::Describe(engine::TypeBuilder<InputRig, engine::Behaviour>&) {}

}  // namespace touch
