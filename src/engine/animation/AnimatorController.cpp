/*
 * Lists the fields of a controller, its layers, states, transitions and conditions for the
 * reflection builder, finds clips by name, and checks a controller's names before it plays.
 * Prepare gets the clips ready, then takes out every clip or state name that resolves to nothing
 * and logs each with the controller's path. It edits the controller in place, so everything that
 * shares the controller sees the result.
 */
#include "engine/animation/AnimatorController.hpp"

#include "engine/core/Log.hpp"
#include "engine/reflect/TypeBuilder.hpp"

namespace engine {
namespace {

void Report(const AnimatorController& controller, const std::string& problem) {
  Log::Error("animation '" + controller.path() + "': " + problem);
}

bool HasState(const AnimatorLayer& layer, const std::string& name) {
  for (const AnimatorState& state : layer.states) {
    if (state.name == name) return true;
  }
  return false;
}

}  // namespace

void AnimatorCondition::Describe(TypeBuilder<AnimatorCondition>& t) {
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("mode", &AnimatorCondition::mode);
  t.Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("duration", &AnimatorTransition::duration);
  t.Field("exitTime", &AnimatorTransition::exitTime);
  t.Field("conditions", &AnimatorTransition::conditions);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("clip", &AnimatorState::clip);
  t.Field("blend", &AnimatorState::blend);
  t.Field("speed", &AnimatorState::speed);
  t.Field("speedParameter", &AnimatorState::speedParameter);
}

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& t) {
  t.Field("name", &AnimatorLayer::name);
  t.Field("mask", &AnimatorLayer::mask);
  t.Field("blending", &AnimatorLayer::blending);
  t.Field("weight", &AnimatorLayer::weight);
  t.Field("weightParameter", &AnimatorLayer::weightParameter);
  t.Field("states", &AnimatorLayer::states);
  t.Field("transitions", &AnimatorLayer::transitions);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController, DataAsset>& t) {
  t.Field("clips", &AnimatorController::clips);
  t.Field("layers", &AnimatorController::layers);
}

// The pointer leads into `clips`, so adding or removing clips can leave it dangling.
const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  const int index = FindClipIndex(name);
  return index >= 0 ? &clips[static_cast<size_t>(index)] : nullptr;
}

// Names must match exactly, and of two clips with the same name the first is found.
int AnimatorController::FindClipIndex(std::string_view name) const {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void AnimatorController::Prepare() {
  if (prepared_) return;
  // Names changed after the first call are not checked again, as later calls return above.
  prepared_ = true;
  for (AnimationClip& clip : clips)
    clip.Prepare();
  for (AnimatorLayer& layer : layers) {
    for (AnimatorState& state : layer.states) {
      // An empty name is no error here: the state may play a blend or nothing at all.
      if (!state.clip.empty() && FindClip(state.clip) == nullptr) {
        Report(*this,
               "state '" + state.name + "' of layer '" + layer.name + "' names no clip '" + state.clip + "'");
        // Only the name goes. The state stays, so transitions to it still resolve; without blend
        // points it now counts as empty and shows the layers below.
        state.clip.clear();
      }
      std::erase_if(state.blend.points, [&](const BlendPoint& point) {
        if (FindClip(point.clip) != nullptr) return false;
        Report(*this, "state '" + state.name + "' of layer '" + layer.name + "' blends no clip '" +
                          point.clip + "'");
        return true;
      });
    }
    std::erase_if(layer.transitions, [&](const AnimatorTransition& transition) {
      // "Any" needs no state of its own as a source, but does as a target: "Any" to "Jump" stays
      // when this layer has "Jump", while "Jump" to "Any" goes unless a state bears that name.
      const bool fromKnown = transition.from == "Any" || HasState(layer, transition.from);
      if (fromKnown && HasState(layer, transition.to)) return false;
      Report(*this, "transition '" + transition.from + "' to '" + transition.to + "' of layer '" +
                        layer.name + "' names no such state");
      return true;
    });
  }
}

}  // namespace engine
