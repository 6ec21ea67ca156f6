#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.hpp"
#include "engine/animation/AnimatorRig.hpp"
#include "engine/animation/BonePose.hpp"
#include "engine/animation/HumanBodyBones.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/StringMap.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/Behaviour.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

class LimpBody;

// Which transform of a rig is which humanoid bone. In content: {"bone": "Head", "transform": "head"}.
struct BoneBinding {
  HumanBodyBones bone = HumanBodyBones::Hips;
  Ref<Transform> transform;

  static void Describe(TypeBuilder<BoneBinding>& t) {
    t.Field("bone", &BoneBinding::bone);
    t.Field("transform", &BoneBinding::transform);
  }
};

// The humanoid rig of a character and what moves it. It names the rig's bones, so that code can lay
// things along the body, and holds the named parameters a character's motor sets (speed, crouching,
// firing). With a `controller` it plays: in frame step 7, after the game's updates, its layers of
// states choose and mix clips by the parameters, the legs reach for the feet's goals (on the ground
// beneath them, with `footIK`), the spine turns the weapon set by SetAim onto its target, and the
// result is written into the bones' local rotations (and the hips' position). What it writes is
// relative to the pose the rig was built in, taken when it first plays.
//
// Death: GoLimp hands the bones to a ragdoll of capsules and joints on the physics of the engine,
// which falls from the pose of that moment and rests on the ground; nothing plays after it.
class Animator : public Behaviour {
 public:
  std::vector<BoneBinding> bones;
  std::shared_ptr<AnimatorController> controller;
  // Feet stand on the ground under them (slopes, steps), the hips dropping as far as the legs need.
  bool footIK = true;
  // The float parameter (0 to 1) by which the weapon set with SetAim is turned onto its target.
  std::string aimParameter = "Aim";
  // The float parameter (0 to 1) by which the left hand holds the grip set with SetSupportGrip.
  std::string supportParameter = "SupportHand";
  // How much thicker than a person's the ragdoll's limbs and body are (bulky robots: more).
  float limpGirth = 1.0f;

  Animator();
  ~Animator() override;

  // The transform bound to the bone, or null ("none") when the rig has no such bone or its transform
  // has been destroyed. With a bone bound twice the first binding counts.
  Transform* GetBoneTransform(HumanBodyBones bone) const;

  // Named parameters; one never set reads as 0 / false.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int32_t value);
  int32_t GetInteger(std::string_view name) const;
  // A trigger stays set until a transition uses it, or until it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;

  // The transform (a gun, below a hand) whose forward the upper body turns onto a world point.
  void SetAim(Transform* weapon, glm::vec3 target);
  // The transform (the fore-end of a gun in the right hand) that the left hand reaches for and takes
  // the turn of, after the aim and the layers that add to the pose; none lets go.
  void SetSupportGrip(Transform* grip);
  // Plays a clip on the first layer in place of its states, fading over `fade` seconds (a cutscene
  // moving a character); an empty name gives the layer back to its states (from its first) when a
  // clip holds it.
  void Play(std::string_view clip, float fade = 0.2f);
  // Play for event lists: the clip, faded in over 0.2 s.
  void PlayClip(std::string clip) { Play(clip); }
  // Changes the first layer that has a state of that name to it at once, fading over `fade` seconds
  // (a cutscene handing a character back to a state of its own).
  void CrossFade(std::string_view state, float fade = 0.2f);
  // Makes the rig a ragdoll, its parts moving at `velocity` plus `push` (m/s) on the chest.
  void GoLimp(glm::vec3 velocity, glm::vec3 push = glm::vec3(0.0f));
  bool isLimp() const { return limp_ != nullptr; }
  // The ragdoll of a limp rig, or null.
  const LimpBody* limpBody() const { return limp_.get(); }

  // The state a layer is in (the clip's name while Play holds it), empty for no such layer.
  std::string_view CurrentState(size_t layer) const;
  // How far the layer's last state change has come, 1 when none is under way.
  float TransitionProgress(size_t layer) const;

  static void Describe(TypeBuilder<Animator, Behaviour>& t);

 protected:
  void OnCreate() override;

 private:
  friend class AnimationSystem;

  // A state playing on a layer: the clocks of its clips.
  struct Playing {
    int state = -1;             // index in the layer's states; kScripted for a clip Play asked for
    int clip = -1;              // the clip of kScripted
    double phase = 0.0;         // the shared cycle of its gait clips, 0 to 1
    double played = 0.0;        // shares of its clip played so far (1 at the end of a first play)
    std::vector<double> times;  // seconds into each clip of its own (one per blend point)
  };
  struct LayerRun {
    Playing current;
    Playing previous;
    bool fading = false;
    bool fromFrozen = false;  // a change that interrupted another fades from the pose of that moment
    BonePose frozen;
    float fadeTime = 0.0f;
    float fadeDuration = 0.0f;
    BonePose lastPose;
    std::array<bool, kHumanBodyBoneCount> mask{};
    bool masked = false;
    std::span<const bool> bonesMasked() const {
      return masked ? std::span<const bool>(mask) : std::span<const bool>();
    }
  };
  static constexpr int kScripted = -2;

  // Frame step 7: first every Animator looks at the ground under its feet, then each poses its rig
  // (so the queries see the world as it stood before any rig moved, and it need not catch up in
  // between).
  void ProbeGround();
  void Animate(float gameSeconds);
  void Begin();
  void Enter(LayerRun& run, const AnimatorLayer& layer, Playing next, float duration);
  void ChooseState(LayerRun& run, const AnimatorLayer& layer);
  bool Holds(const AnimatorTransition& transition) const;
  void UseTriggers(const AnimatorTransition& transition);
  void Advance(Playing& playing, const AnimatorLayer& layer, float seconds);
  // The pose of a playing state over `below`, or `below` itself for an empty state.
  BonePose Sample(const Playing& playing, const AnimatorLayer& layer, const BonePose& below) const;
  BonePose SampleLayer(LayerRun& run, const AnimatorLayer& layer, const BonePose& below) const;
  float LayerWeight(const AnimatorLayer& layer) const;
  float StateSpeed(const AnimatorState& state) const;
  glm::vec2 BlendAt(const BlendSpace& blend) const;
  void Aim(float weight);
  void HoldGrip(float weight);
  // The rig's bone that `held` hangs below (or is), and the fixed frames between them; -1 for none.
  int BoneAbove(const Transform& held, Pose& below) const;
  void PlaceFeet(const BonePose& pose, float gameSeconds);

  template <class V>
  using Parameters = StringMap<V>;

  Parameters<float> floats_;
  Parameters<bool> bools_;
  Parameters<int32_t> integers_;
  StringSet triggers_;

  bool begun_ = false;
  AnimatorRig rig_;
  std::vector<LayerRun> runs_;
  Ref<Transform> aimWeapon_;
  glm::vec3 aimTarget_{0.0f};
  float aimWeight_ = 0.0f;
  Ref<Transform> grip_;
  float gripWeight_ = 0.0f;
  float pelvisDrop_ = 0.0f;
  // The ground under each foot's last goal, in world space, as the probe found it.
  struct Ground {
    bool found = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
  };
  std::array<Ground, 2> ground_{};
  std::array<glm::vec3, 2> lastGoals_{};
  bool hasGoals_ = false;
  std::unique_ptr<LimpBody> limp_;
};

}  // namespace engine
