#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.hpp"
#include "engine/animation/BlendSpace.hpp"
#include "engine/animation/HumanBodyBones.hpp"
#include "engine/content/DataAsset.hpp"
#include "engine/reflect/FieldCodec.hpp"

namespace engine {

// How a transition's condition reads its parameter.
enum class ConditionMode {
  If = 0,       // a bool is true, or a trigger is set (and is used up by the transition)
  IfNot = 1,    // a bool is false
  Greater = 2,  // a float or an integer is above the threshold
  Less = 3,     // ... below it
  Equals = 4,   // an integer equals it
};

template <>
struct EnumNames<ConditionMode> {
  static constexpr std::array<EnumName, 5> values{
      {{0, "If"}, {1, "IfNot"}, {2, "Greater"}, {3, "Less"}, {4, "Equals"}}};
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;

  static void Describe(TypeBuilder<AnimatorCondition>& t);
};

// A change from one state to another, over `duration` seconds, once all its conditions hold (and,
// with an exit time, once the state has played that share of its clip). `from` "Any" leaves any
// state but the target itself; a transition whose conditions name a trigger may restart its own state.
struct AnimatorTransition {
  std::string from;
  std::string to;
  float duration = 0.2f;
  // Share of the state's clip (1 is its end) before which the transition waits; below 0, none.
  float exitTime = -1.0f;
  std::vector<AnimatorCondition> conditions;

  static void Describe(TypeBuilder<AnimatorTransition>& t);
};

// A state plays one clip, a blend space of clips, or nothing (it lets the layers below show).
struct AnimatorState {
  std::string name;
  std::string clip;
  BlendSpace blend;
  // Playback rate, times the value of `speedParameter` when one is named.
  float speed = 1.0f;
  std::string speedParameter;

  bool isEmpty() const { return clip.empty() && blend.points.empty(); }

  static void Describe(TypeBuilder<AnimatorState>& t);
};

enum class LayerBlending {
  Override = 0,  // the layer's pose replaces the one below on its bones, by its weight
  Additive = 1,  // the layer's clips (made as changes from rest) add to the pose below
};

template <>
struct EnumNames<LayerBlending> {
  static constexpr std::array<EnumName, 2> values{{{0, "Override"}, {1, "Additive"}}};
};

// States and transitions working on some bones (`mask`; all for none), over the layers before it.
// The first state is where the layer starts.
struct AnimatorLayer {
  std::string name;
  std::vector<HumanBodyBones> mask;
  LayerBlending blending = LayerBlending::Override;
  // The layer's weight, times the value of `weightParameter` when one is named.
  float weight = 1.0f;
  std::string weightParameter;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  static void Describe(TypeBuilder<AnimatorLayer>& t);
};

// What an Animator plays, as a data asset ("Animation/Humanoid"): the clips and the layers of
// states that choose among them by the Animator's parameters. Read once when loaded: names are
// looked up then, and a state, transition or blend point naming something that is not there is an
// error line that leaves it out.
class AnimatorController : public DataAsset {
 public:
  std::vector<AnimationClip> clips;
  std::vector<AnimatorLayer> layers;

  // The clip of that name, or null.
  const AnimationClip* FindClip(std::string_view name) const;
  int FindClipIndex(std::string_view name) const;

  // Sorts the keys and checks every name, reporting what does not resolve (once: the Animator that
  // first plays it does this).
  void Prepare();

  static void Describe(TypeBuilder<AnimatorController, DataAsset>& t);

 private:
  bool prepared_ = false;
};

}  // namespace engine
