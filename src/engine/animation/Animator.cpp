/*
 * Poses a humanoid rig from a controller's layers of states, then bends the legs to the ground,
 * turns the spine to aim and puts the left hand on a grip. The game writes named parameters;
 * ChooseState tests them through Holds and starts changes with Enter, Advance moves the clocks,
 * and Sample turns the clocks into poses. ProbeGround comes before Animate in a frame and uses the
 * foot goals left by the last posing. Begin sets everything up on first use. Once GoLimp has made
 * a limp body, that body drives the rig instead of the layers.
 */
#include "engine/animation/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.hpp"
#include "engine/animation/LimpBody.hpp"
#include "engine/animation/TwoBoneIK.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/RefCodec.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/World.hpp"

namespace engine {
namespace {

template <class Map, class V>
void Store(Map& parameters, std::string_view name, V value) {
  auto found = parameters.find(name);
  if (found != parameters.end()) {
    found->second = value;
  } else {
    parameters.emplace(std::string(name), value);
  }
}

template <class Map>
auto Read(const Map& parameters, std::string_view name) {
  auto found = parameters.find(name);
  // A name that was never set reads as 0 or false, so conditions and weights may name parameters
  // the game has not written yet.
  return found != parameters.end() ? found->second : typename Map::mapped_type{};
}

constexpr std::array<HumanBodyBones, 3> kSpine{HumanBodyBones::Spine, HumanBodyBones::Chest,
                                               HumanBodyBones::UpperChest};
constexpr float kAimLimitDegrees = 85.0f;
constexpr int kAimPasses = 3;

// The legs: thigh, shin and foot of the left, then the right.
constexpr std::array<std::array<HumanBodyBones, 3>, 2> kLegs{{
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
}};

double Wrapped(double value) {
  // The part of a lap from 0 up to 1, for negative values too: 1.25 gives 0.25 and -0.25 gives
  // 0.75.
  return value - std::floor(value);
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(TypeBuilder<Animator, Behaviour>& t) {
  t.Field("bones", &Animator::bones);
  t.Field("controller", &Animator::controller);
  t.Field("footIK", &Animator::footIK);
  t.Field("aimParameter", &Animator::aimParameter);
  t.Field("supportParameter", &Animator::supportParameter);
  t.Field("limpGirth", &Animator::limpGirth);
  t.Operation("Play", &Animator::PlayClip);
}

void Animator::OnCreate() {
  // Animators only play when the world has the subsystem that moves them.
  sceneObject().world().Get<AnimationSystem>();
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  for (const BoneBinding& binding : bones) {
    if (binding.bone == bone) return binding.transform.Get();
  }
  return nullptr;
}

// --- Parameters

void Animator::SetFloat(std::string_view name, float value) {
  Store(floats_, name, value);
}

float Animator::GetFloat(std::string_view name) const {
  return Read(floats_, name);
}

void Animator::SetBool(std::string_view name, bool value) {
  Store(bools_, name, value);
}

bool Animator::GetBool(std::string_view name) const {
  return Read(bools_, name);
}

void Animator::SetInteger(std::string_view name, int32_t value) {
  Store(integers_, name, value);
}

int32_t Animator::GetInteger(std::string_view name) const {
  return Read(integers_, name);
}

void Animator::SetTrigger(std::string_view name) {
  // A trigger stays set until a transition uses it up or ResetTrigger clears it; setting it twice
  // before that counts once.
  if (triggers_.find(name) == triggers_.end()) triggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
  auto found = triggers_.find(name);
  if (found != triggers_.end()) triggers_.erase(found);
}

bool Animator::GetTrigger(std::string_view name) const {
  return triggers_.find(name) != triggers_.end();
}

void Animator::SetAim(Transform* weapon, glm::vec3 target) {
  // A null weapon ends the aiming at once, as Aim then returns early. A target that is not finite
  // is ignored, and the earlier one stays.
  aimWeapon_ = weapon != nullptr ? Ref<Transform>(*weapon) : Ref<Transform>();
  if (IsFinite(target)) aimTarget_ = target;
}

void Animator::SetSupportGrip(Transform* grip) {
  // Without a grip the hand is let go at once, while Animate still lets gripWeight_ sink, so a new
  // grip starts from the weight that is left.
  grip_ = grip != nullptr ? Ref<Transform>(*grip) : Ref<Transform>();
}

// --- States

std::string_view Animator::CurrentState(size_t layer) const {
  // There are no runs before Begin, so the name is empty until then. During a fade this names the
  // state being entered, and the view points into the controller's own strings.
  if (layer >= runs_.size() || !controller) return {};
  const Playing& current = runs_[layer].current;
  if (current.state == kScripted) return controller->clips[static_cast<size_t>(current.clip)].name;
  return controller->layers[layer].states[static_cast<size_t>(current.state)].name;
}

float Animator::TransitionProgress(size_t layer) const {
  if (layer >= runs_.size() || !runs_[layer].fading) return 1.0f;
  const LayerRun& run = runs_[layer];
  return run.fadeDuration > 0.0f ? std::min(1.0f, run.fadeTime / run.fadeDuration) : 1.0f;
}

// Sets the animator up on first use; the callers have checked that a controller is set. It gives
// runs_ one entry for each layer, so both can share an index, and starts a layer that has states
// in its first listed one.
void Animator::Begin() {
  begun_ = true;
  controller->Prepare();
  rig_.Build(bones, transform());
  runs_.assign(controller->layers.size(), LayerRun{});
  for (size_t i = 0; i < runs_.size(); ++i) {
    const AnimatorLayer& layer = controller->layers[i];
    LayerRun& run = runs_[i];
    if (!layer.mask.empty()) {
      run.masked = true;
      for (HumanBodyBones bone : layer.mask)
        run.mask[static_cast<size_t>(bone)] = true;
    }
    if (!layer.states.empty()) {
      run.current.state = 0;
      run.current.times.assign(std::max<size_t>(1, layer.states[0].blend.points.size()), 0.0);
    }
  }
}

// Makes next the layer's current state with its clocks at 0. Without a duration this is a cut that
// also ends a running fade; otherwise the old state moves to previous, where it keeps advancing
// while it fades out.
void Animator::Enter(LayerRun& run, const AnimatorLayer& layer, Playing next, float duration) {
  if (next.state >= 0) {
    next.times.assign(std::max<size_t>(1, layer.states[static_cast<size_t>(next.state)].blend.points.size()),
                      0.0);
  } else {
    next.times.assign(1, 0.0);
  }
  if (!(duration > 0.0f)) {
    run.current = std::move(next);
    run.fading = false;
    return;
  }
  // Only one outgoing side is kept. If a 0.2 second fade is interrupted halfway, the half-mixed
  // pose last sampled is frozen and the new state fades in over it, so the layer does not jump.
  if (run.fading) {
    // A change on top of a change: fade from where the layer stands now.
    run.frozen = run.lastPose;
    run.fromFrozen = true;
  } else {
    run.previous = std::move(run.current);
    run.fromFrozen = false;
  }
  run.current = std::move(next);
  run.fading = true;
  run.fadeTime = 0.0f;
  run.fadeDuration = duration;
}

bool Animator::Holds(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& condition : transition.conditions) {
    const std::string& name = condition.parameter;
    switch (condition.mode) {
      case ConditionMode::If:
        // The name may be a bool or a trigger and either satisfies If, while IfNot below looks at
        // the bool alone.
        if (!GetBool(name) && !GetTrigger(name)) return false;
        break;
      case ConditionMode::IfNot:
        if (GetBool(name)) return false;
        break;
      case ConditionMode::Greater:
        // The float and the integer of the name are summed, so either kind can be compared: with
        // only the integer set, to 3, this tests 0 + 3 against the threshold.
        if (!(GetFloat(name) + static_cast<float>(GetInteger(name)) > condition.threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(GetFloat(name) + static_cast<float>(GetInteger(name)) < condition.threshold)) return false;
        break;
      case ConditionMode::Equals:
        if (static_cast<float>(GetInteger(name)) != condition.threshold) return false;
        break;
    }
  }
  return true;
}

// Called only for a transition that is taken, so a trigger waits while an exit time or another
// condition holds the change back.
void Animator::UseTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& condition : transition.conditions) {
    if (condition.mode == ConditionMode::If) ResetTrigger(condition.parameter);
  }
}

// Takes the first transition in listed order that can be taken, so a layer makes at most one such
// change per call.
void Animator::ChooseState(LayerRun& run, const AnimatorLayer& layer) {
  if (run.current.state < 0) return;  // a clip Play asked for holds the layer
  const std::string& now = layer.states[static_cast<size_t>(run.current.state)].name;
  for (const AnimatorTransition& transition : layer.transitions) {
    const bool fromAny = transition.from == "Any";
    if (!fromAny && transition.from != now) continue;
    // The played count is in laps, not seconds: an exit time of 0.9 on a 2 second clip at speed 1
    // is reached after 1.8 seconds. A negative exit time means no wait, and 1e-6 absorbs rounding.
    if (transition.exitTime >= 0.0f && run.current.played + 1e-6 < transition.exitTime) continue;
    if (!Holds(transition)) continue;
    const bool restarts = transition.to == now;
    const bool byTrigger = std::any_of(transition.conditions.begin(), transition.conditions.end(),
                                       [&](const AnimatorCondition& c) { return GetTrigger(c.parameter); });
    // A bool that stays true would restart the state every frame through "Any", so such a
    // transition may re-enter the current state only on a set trigger.
    if (restarts && fromAny && !byTrigger) continue;
    int target = -1;
    for (size_t i = 0; i < layer.states.size(); ++i) {
      if (layer.states[i].name == transition.to) target = static_cast<int>(i);
    }
    // A target name the layer does not have leaves the triggers set and lets later transitions be
    // tried.
    if (target < 0) continue;
    UseTriggers(transition);
    Playing next;
    next.state = target;
    Enter(run, layer, std::move(next), transition.duration);
    return;
  }
}

// Never negative, so clips do not run backwards. A speed parameter that has not been set reads 0
// and holds the state still.
float Animator::StateSpeed(const AnimatorState& state) const {
  float speed = state.speed;
  if (!state.speedParameter.empty()) speed *= GetFloat(state.speedParameter);
  return std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
}

glm::vec2 Animator::BlendAt(const BlendSpace& blend) const {
  glm::vec2 at(GetFloat(blend.x), blend.twoDimensional() ? GetFloat(blend.y) : 0.0f);
  if (!std::isfinite(at.x)) at.x = 0.0f;
  if (!std::isfinite(at.y)) at.y = 0.0f;
  return at;
}

float Animator::LayerWeight(const AnimatorLayer& layer) const {
  // The parameter multiplies the layer's own weight, so one that has not been set gives 0.
  float weight = layer.weight;
  if (!layer.weightParameter.empty()) weight *= GetFloat(layer.weightParameter);
  return std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

void Animator::Advance(Playing& playing, const AnimatorLayer& layer, float seconds) {
  // The rate is in laps per second and the time in seconds: a 2 second clip at speed 1.5 has rate
  // 0.75, and a 0.1 second step adds 0.1 * 0.75 * 2 = 0.15. A clip without loop stays at its end.
  auto run = [&](const AnimationClip& clip, double& time, double rate) {
    const double length = clip.duration();
    time += seconds * rate * length;
    time = clip.loop ? length * Wrapped(time / length) : std::min(time, length);
  };
  if (playing.state == kScripted) {
    const AnimationClip& clip = controller->clips[static_cast<size_t>(playing.clip)];
    playing.played += seconds / clip.duration();
    run(clip, playing.times[0], 1.0 / clip.duration());
    return;
  }
  if (playing.state < 0) return;
  const AnimatorState& state = layer.states[static_cast<size_t>(playing.state)];
  const float speed = StateSpeed(state);
  if (!state.clip.empty()) {
    const AnimationClip& clip = *controller->FindClip(state.clip);
    const double rate = speed / clip.duration();
    playing.played += seconds * rate;
    if (clip.isGait()) playing.phase = Wrapped(playing.phase + seconds * rate);
    run(clip, playing.times[0], rate);
    return;
  }
  if (state.blend.points.empty()) return;
  std::vector<float> weights;
  state.blend.Weights(BlendAt(state.blend), weights);
  // Gait clips share one cycle, at the rate their weights give; other clips keep their own clocks.
  double gaitWeight = 0.0;
  double gaitRate = 0.0;
  double otherRate = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const AnimationClip& clip = *controller->FindClip(state.blend.points[i].clip);
    if (clip.isGait()) {
      gaitWeight += weights[i];
      gaitRate += weights[i] * clip.gait.rate();
    } else {
      otherRate += weights[i] / clip.duration();
      // Clips with weight 0 advance as well, so they are already in motion when the blend reaches
      // them.
      run(clip, playing.times[i], speed / clip.duration());
    }
  }
  // With a walk of rate 1.0 at weight 0.25 and a run of rate 1.4 at 0.75, the shared phase moves
  // at 0.25 + 1.05 = 1.3 laps per second at speed 1, so the steps of both stay together.
  const double cycles = gaitWeight > 0.0 ? speed * gaitRate / gaitWeight : 0.0;
  playing.phase = Wrapped(playing.phase + seconds * cycles);
  playing.played += seconds * (gaitWeight > 0.0 ? cycles : speed * otherRate);
}

// Builds the pose at the present clocks without moving them. A layer with no state, or an empty
// one, hands back below, so whatever lies beneath shows through.
BonePose Animator::Sample(const Playing& playing, const AnimatorLayer& layer, const BonePose& below) const {
  const RigMeasures& rig = rig_.measures();
  BonePose pose;
  if (playing.state == kScripted) {
    controller->clips[static_cast<size_t>(playing.clip)].SampleKeys(playing.times[0], rig, pose);
    return pose;
  }
  if (playing.state < 0) return below;
  const AnimatorState& state = layer.states[static_cast<size_t>(playing.state)];
  if (state.isEmpty()) return below;
  const float speed = StateSpeed(state);
  if (!state.clip.empty()) {
    const AnimationClip& clip = *controller->FindClip(state.clip);
    if (clip.isGait()) {
      clip.SampleKeys(playing.phase * clip.duration(), rig, pose);
      Gait::Apply(clip.gait, playing.phase, speed * clip.gait.rate(), {0.0f, 0.0f, clip.gait.speed * speed},
                  rig, pose);
    } else {
      clip.SampleKeys(playing.times[0], rig, pose);
    }
    return pose;
  }
  std::vector<float> weights;
  const glm::vec2 at = BlendAt(state.blend);
  state.blend.Weights(at, weights);
  PoseAccumulator all;
  PoseAccumulator gaits;
  GaitSettings gait;
  float gaitWeight = 0.0f;
  float gaitRate = 0.0f;
  for (size_t i = 0; i < weights.size(); ++i) {
    // Skipping these also keeps the division by gaitWeight further down from being 0 by 0.
    if (!(weights[i] > 0.0f)) continue;
    const AnimationClip& clip = *controller->FindClip(state.blend.points[i].clip);
    BonePose part;
    if (clip.isGait()) {
      clip.SampleKeys(playing.phase * clip.duration(), rig, part);
      gaits.Add(part, weights[i]);
      gaitWeight += weights[i];
      // A running mix: weights of 0.25 and 0.75 give shares of 1 and then 0.75, each gait's part
      // of the weight so far.
      gait = GaitSettings::Mix(gait, clip.gait, weights[i] / gaitWeight);
      gaitRate += weights[i] * clip.gait.rate();
    } else {
      clip.SampleKeys(playing.times[i], rig, part);
      all.Add(part, weights[i]);
    }
  }
  if (gaitWeight > 0.0f) {
    BonePose walking = gaits.Result();
    // The blend parameters themselves serve as the velocity: in a two-dimensional blend x goes
    // sideways and y forwards, otherwise x goes forwards.
    const glm::vec3 velocity =
        state.blend.twoDimensional() ? glm::vec3(at.x, 0.0f, at.y) : glm::vec3(0.0f, 0.0f, at.x);
    Gait::Apply(gait, playing.phase, speed * gaitRate / gaitWeight, velocity, rig, walking);
    all.Add(walking, gaitWeight);
  }
  return all.Result();
}

// Mixes the outgoing side with the current state and keeps the result in lastPose, which Enter
// freezes when a fade is interrupted. It has to run for a layer in each posed frame, or that pose
// would be stale.
BonePose Animator::SampleLayer(LayerRun& run, const AnimatorLayer& layer, const BonePose& below) const {
  BonePose pose = Sample(run.current, layer, below);
  if (run.fading) {
    const float along = run.fadeDuration > 0.0f ? std::min(1.0f, run.fadeTime / run.fadeDuration) : 1.0f;
    const BonePose from = run.fromFrozen ? run.frozen : Sample(run.previous, layer, below);
    pose = BonePose::Mix(from, pose, along);
  }
  run.lastPose = pose;
  return pose;
}

// Plays a clip on the first layer in place of its states. ChooseState leaves a negative state
// alone, so the clip holds the layer until an empty name leads back to the first state or
// CrossFade picks one. An unknown name only logs a warning.
void Animator::Play(std::string_view clip, float fade) {
  if (!controller || controller->layers.empty()) return;
  if (!begun_) Begin();
  LayerRun& run = runs_[0];
  const AnimatorLayer& layer = controller->layers[0];
  Playing next;
  if (clip.empty()) {
    if (layer.states.empty() || run.current.state != kScripted) return;
    next.state = 0;
  } else {
    const int index = controller->FindClipIndex(clip);
    if (index < 0) {
      Log::Warning("Animator of '" + sceneObject().name() + "' has no clip '" + std::string(clip) +
                   "' to play");
      return;
    }
    next.state = kScripted;
    next.clip = index;
  }
  Enter(run, layer, std::move(next), fade);
}

// Goes to the state in the first layer that has it, passing over conditions and exit times and
// leaving triggers set.
void Animator::CrossFade(std::string_view state, float fade) {
  if (!controller) return;
  if (!begun_) Begin();
  for (size_t i = 0; i < runs_.size(); ++i) {
    const AnimatorLayer& layer = controller->layers[i];
    for (size_t s = 0; s < layer.states.size(); ++s) {
      if (layer.states[s].name != state) continue;
      Playing next;
      next.state = static_cast<int>(s);
      Enter(runs_[i], layer, std::move(next), fade);
      return;
    }
  }
  Log::Warning("Animator of '" + sceneObject().name() + "' has no state '" + std::string(state) +
               "' to go to");
}

// --- The frame

void Animator::Animate(float gameSeconds) {
  if (!controller || controller->layers.empty() || !(gameSeconds > 0.0f)) return;
  if (!begun_) Begin();
  if (rig_.empty()) return;
  if (limp_) {
    limp_->Step(gameSeconds);
    limp_->PoseRig(rig_, transform().worldPose());
    rig_.Write();
    return;
  }
  const std::vector<AnimatorLayer>& layers = controller->layers;
  for (size_t i = 0; i < layers.size(); ++i) {
    LayerRun& run = runs_[i];
    // Chosen before advancing, so a state entered now already gets this frame's time.
    ChooseState(run, layers[i]);
    Advance(run.current, layers[i], gameSeconds);
    if (run.fading) {
      if (!run.fromFrozen) Advance(run.previous, layers[i], gameSeconds);
      run.fadeTime += gameSeconds;
      if (run.fadeTime >= run.fadeDuration) run.fading = false;
    }
  }

  // Layers that replace bones, then the legs and the aim, then the layers that add to the result.
  BonePose pose;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].blending != LayerBlending::Override) continue;
    const BonePose layered = SampleLayer(runs_[i], layers[i], pose);
    // The first layer is taken whole, without weight or mask, as there is nothing below it to mix
    // with.
    pose = i == 0 ? layered : BonePose::Mix(pose, layered, LayerWeight(layers[i]), runs_[i].bonesMasked());
  }
  rig_.Load(pose);
  // The feet come before the aim, because lowering the hips also moves the spine and the weapon.
  PlaceFeet(pose, gameSeconds);
  const float wanted = std::clamp(GetFloat(aimParameter), 0.0f, 1.0f);
  // Closes a sixth of the gap in a frame of 1/60 second; the min keeps frames longer than 0.1
  // second from overshooting.
  aimWeight_ += (wanted - aimWeight_) * std::min(1.0f, 10.0f * gameSeconds);
  Aim(aimWeight_);
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].blending != LayerBlending::Additive) continue;
    const float weight = LayerWeight(layers[i]);
    const BonePose delta = SampleLayer(runs_[i], layers[i], BonePose{});
    // Checked after sampling, so that lastPose is kept up to date while the layer has no weight.
    if (weight <= 0.0f) continue;
    for (AnimatorRig::Bone& bone : rig_.bones()) {
      const size_t slot = static_cast<size_t>(bone.bone);
      if (runs_[i].masked && !runs_[i].mask[slot]) continue;
      // Multiplied on the right, in the bone's own frame, so the added motion follows the aimed
      // spine. Of an additive layer only the rotations are used, not the hips' offset or the feet.
      bone.localRotation =
          glm::normalize(bone.localRotation * glm::slerp(kIdentity, delta.rotations[slot], weight));
    }
  }
  const float holding = grip_ ? std::clamp(GetFloat(supportParameter), 0.0f, 1.0f) : 0.0f;
  gripWeight_ += (holding - gripWeight_) * std::min(1.0f, 12.0f * gameSeconds);
  HoldGrip(gripWeight_);
  rig_.Write();
}

void Animator::ProbeGround() {
  // Cleared first, so a foot that finds nothing keeps no hit from an earlier frame.
  ground_ = {};
  if (!footIK || !hasGoals_ || limp_) return;
  PhysicsWorld* physics = sceneObject().world().GetSubsystem<PhysicsWorld>();
  if (physics == nullptr) return;
  const Pose root = transform().worldPose();
  const float s = rig_.measures().scale * root.scale.y;
  for (size_t foot = 0; foot < 2; ++foot) {
    // From a little above the root's height down to a step below it.
    const glm::vec3 flat(lastGoals_[foot].x, 0.0f, lastGoals_[foot].z);
    // The ray starts 0.5 above the root's height and is 1.1 long, so at scale 1 it ends 0.6 below.
    const glm::vec3 above = root.position + root.rotation * (root.scale * flat) + kUp * (0.5f * s);
    const auto hit =
        physics->Raycast(above, -kUp, 1.1f * s, QueryTriggers::Ignore, &transform().root().sceneObject());
    // An upward part of 0.5 means a slope of 60 degrees; from there on a surface does not count as
    // ground. PlaceFeet relies on this when it divides by n.y.
    if (hit && hit->normal.y > 0.5f) ground_[foot] = {true, hit->point, hit->normal};
  }
}

// Bends the legs to the pose's foot goals in two rounds: the first finds both targets and how far
// the hips must sink, the second solves the legs. The rounds stay apart because the hips carry
// both legs, so the larger drop has to be known first.
void Animator::PlaceFeet(const BonePose& pose, float gameSeconds) {
  const RigMeasures& measures = rig_.measures();
  const int hips = rig_.IndexOf(HumanBodyBones::Hips);
  std::array<std::array<int, 3>, 2> legs{};
  std::array<glm::vec3, 2> targets{};
  std::array<glm::vec3, 2> normals{kUp, kUp};
  std::array<bool, 2> placed{false, false};
  const Pose root = transform().worldPose();
  float drop = 0.0f;
  for (size_t foot = 0; foot < 2; ++foot) {
    const FootGoal& goal = pose.feet[foot];
    for (size_t j = 0; j < 3; ++j)
      legs[foot][j] = rig_.IndexOf(kLegs[foot][j]);
    if (!(goal.weight > 0.0f) || legs[foot][0] < 0 || legs[foot][1] < 0 || legs[foot][2] < 0) continue;
    placed[foot] = true;
    targets[foot] = goal.position;
    if (footIK && ground_[foot].found) {
      // On the ground's plane under the goal, as high above it as the goal is above the root's floor.
      const Ground& ground = ground_[foot];
      const float lift = std::max(0.0f, goal.position.y - measures.footRest[foot].y);
      const glm::vec3 spot = root.position + root.rotation * (root.scale * goal.position);
      const glm::vec3 n = ground.normal;
      // The height of the ground's plane at the goal's x and z. With normal (-0.6, 0.8, 0) and a
      // goal 0.2 further along x than the hit, it is 0.6 * 0.2 / 0.8 = 0.15 above the hit.
      const float height =
          ground.point.y - (n.x * (spot.x - ground.point.x) + n.z * (spot.z - ground.point.z)) / n.y;
      const glm::vec3 ankle = glm::vec3(spot.x, height, spot.z) +
                              n * (measures.footRest[foot].y * root.scale.y) + kUp * (lift * root.scale.y);
      const glm::quat back = glm::inverse(root.rotation);
      targets[foot] = (back * (ankle - root.position)) / root.scale;
      normals[foot] = back * n;
    }
    // How far the hips must come down for the leg to reach.
    const glm::vec3 upper = rig_.at(legs[foot][0]).model.position;
    const float reach =
        TwoBoneIK::Reach(upper, rig_.at(legs[foot][1]).model.position, rig_.at(legs[foot][2]).model.position);
    const glm::vec2 across(targets[foot].x - upper.x, targets[foot].z - upper.z);
    const float level = glm::length(across);
    // With reach 1.0 and a target 0.6 away across, the leg spans sqrt(1 - 0.36) = 0.8 downwards,
    // so a target 0.9 below the thigh's joint needs the hips 0.1 lower. Too far across, lowering
    // cannot help, and the square root would have no real value.
    if (level < reach) {
      const float needed = (upper.y - targets[foot].y) - std::sqrt(reach * reach - level * level);
      drop = std::max(drop, needed * goal.weight);
    }
  }
  // Kept for the next ProbeGround, for both feet, even when neither is placed.
  for (size_t foot = 0; foot < 2; ++foot)
    lastGoals_[foot] = pose.feet[foot].position;
  hasGoals_ = true;
  if (!placed[0] && !placed[1]) return;
  // Down at once, back up gently, so the hips do not jump over a step.
  pelvisDrop_ = std::max(drop, pelvisDrop_ - 1.5f * measures.scale * gameSeconds);
  if (hips >= 0 && pelvisDrop_ > 0.0f) {
    AnimatorRig::Bone& bone = rig_.at(hips);
    bone.localPosition +=
        glm::inverse(bone.base.rotation) * glm::vec3(0.0f, -pelvisDrop_, 0.0f) / bone.base.scale;
    // The legs are solved from model positions, which must include the lowered hips.
    rig_.Compose();
  }
  for (size_t foot = 0; foot < 2; ++foot) {
    if (!placed[foot]) continue;
    const float weight = std::min(1.0f, pose.feet[foot].weight);
    const auto [upper, middle, end] = legs[foot];
    const glm::vec3 a = rig_.at(upper).model.position;
    const glm::vec3 b = rig_.at(middle).model.position;
    const glm::vec3 c = rig_.at(end).model.position;
    const TwoBoneIK turn = TwoBoneIK::Solve(a, b, c, targets[foot], kForward);
    const glm::quat upperTurn = glm::slerp(kIdentity, turn.upperTurn, weight);
    const glm::quat middleTurn = glm::slerp(kIdentity, turn.middleTurn, weight);
    rig_.SetModelRotation(upper, upperTurn * rig_.at(upper).model.rotation);
    rig_.SetModelRotation(middle, middleTurn * rig_.at(middle).model.rotation);
    // The sole lies on the ground, pitched as the step rolls over it, facing the way the body faces.
    const glm::quat flat = rig_.at(end).restModel;
    const glm::quat grounded =
        RotationBetween(kUp, glm::normalize(normals[foot])) * AngleAxis(pose.feet[foot].pitch, kRight) * flat;
    // The foot as the clip had it, carried along by the shin's turn; as the goal's weight fades,
    // the foot returns to this.
    const glm::quat keyed = middleTurn * rig_.at(end).model.rotation;
    rig_.SetModelRotation(end, glm::slerp(keyed, grounded, weight));
  }
}

// Climbs from held to the nearest rig bone and returns its index, gathering in below the pose of
// held relative to that bone. The result is -1 when the climb reaches the animator's own
// transform, or the top, without meeting a bone.
int Animator::BoneAbove(const Transform& held, Pose& below) const {
  // Through frames that the animation does not move.
  below = Pose{};
  for (const Transform* up = &held; up != nullptr && up != &transform(); up = up->parent()) {
    for (size_t i = 0; i < rig_.bones().size(); ++i) {
      if (rig_.bones()[i].transform.Get() == up) return static_cast<int>(i);
    }
    below = Pose::Compose(up->localPose(), below);
  }
  return -1;
}

void Animator::Aim(float weight) {
  Transform* weapon = aimWeapon_.Get();
  if (!(weight > 0.001f) || weapon == nullptr) return;
  Pose below;
  const int bone = BoneAbove(*weapon, below);
  if (bone < 0) return;
  const Pose root = transform().worldPose();
  const glm::vec3 target = (glm::inverse(root.rotation) * (aimTarget_ - root.position)) / root.scale;
  std::array<std::pair<int, float>, 3> spine{};
  size_t count = 0;
  for (HumanBodyBones each : kSpine) {
    const int index = rig_.IndexOf(each);
    if (index >= 0) spine[count++] = {index, 0.0f};
  }
  if (count == 0) return;
  // The chest turns most, the spine below it less.
  const std::array<float, 3> shares = count == 1   ? std::array<float, 3>{1.0f, 0.0f, 0.0f}
                                      : count == 2 ? std::array<float, 3>{0.4f, 0.6f, 0.0f}
                                                   : std::array<float, 3>{0.3f, 0.3f, 0.4f};
  // Turning the spine also moves the weapon, which changes the direction to the target, so the
  // error is worked off in passes. A weight of 0.5 takes about half of what is left each time: 40
  // degrees become 20, 10 and then 5.
  for (int pass = 0; pass < kAimPasses; ++pass) {
    const Pose held = Pose::Compose(rig_.at(bone).model, below);
    const glm::vec3 toTarget = target - held.position;
    // 0.09 is 0.3 squared: with the target this near, small shifts of the weapon would swing the
    // direction widely.
    if (glm::dot(toTarget, toTarget) < 0.09f) return;
    const glm::vec3 forward = glm::normalize(held.rotation * kForward);
    glm::quat turn = RotationBetween(forward, glm::normalize(toTarget));
    const float angle = glm::degrees(glm::angle(turn));
    // A turn of 120 degrees, for instance, is cut to 85 / 120, about 0.71 of itself.
    if (angle > kAimLimitDegrees) turn = glm::slerp(kIdentity, turn, kAimLimitDegrees / angle);
    turn = glm::slerp(kIdentity, turn, weight);
    // The shares add up because each spine bone carries the next: 50 degrees split into 15, 15 and
    // 20 turn a weapon held above all three by the full 50.
    for (size_t i = 0; i < count; ++i) {
      const int index = spine[i].first;
      rig_.SetModelRotation(index, glm::slerp(kIdentity, turn, shares[i]) * rig_.at(index).model.rotation);
      // Only the bones from here to the weapon's matter for the next pass.
      rig_.ComposeBetween(index, bone);
    }
  }
}

void Animator::HoldGrip(float weight) {
  Transform* grip = grip_.Get();
  const int upper = rig_.IndexOf(HumanBodyBones::LeftUpperArm);
  const int middle = rig_.IndexOf(HumanBodyBones::LeftLowerArm);
  const int hand = rig_.IndexOf(HumanBodyBones::LeftHand);
  if (!(weight > 0.001f) || grip == nullptr || upper < 0 || middle < 0 || hand < 0) return;
  // Where the grip is once the upper body has turned and the added layers have moved the gun.
  rig_.Compose();
  Pose below;
  const int holder = BoneAbove(*grip, below);
  // A grip carried by the left hand itself would move along with the hand that is meant to reach
  // it.
  if (holder < 0 || holder == hand) return;
  const Pose held = Pose::Compose(rig_.at(holder).model, below);
  const TwoBoneIK turn = TwoBoneIK::Solve(rig_.at(upper).model.position, rig_.at(middle).model.position,
                                          rig_.at(hand).model.position, held.position, -kUp);
  const glm::quat upperTurn = glm::slerp(kIdentity, turn.upperTurn, weight);
  const glm::quat middleTurn = glm::slerp(kIdentity, turn.middleTurn, weight);
  // The hand first goes along with the forearm's turn, then takes on the grip's rotation as far as
  // the weight says.
  const glm::quat keyedHand = middleTurn * rig_.at(hand).model.rotation;
  rig_.SetModelRotation(upper, upperTurn * rig_.at(upper).model.rotation);
  rig_.SetModelRotation(middle, middleTurn * rig_.at(middle).model.rotation);
  rig_.SetModelRotation(hand, glm::slerp(keyedHand, glm::normalize(held.rotation), weight));
}

void Animator::GoLimp(glm::vec3 velocity, glm::vec3 push) {
  if (limp_ || !controller) return;
  if (!begun_) Begin();
  if (rig_.empty()) return;
  // Brings the model poses up to date with the local rotations, which additive layers change
  // directly, before the limp body is made from the rig.
  rig_.Compose();
  // A girth that is not finite counts as 1; others are held within 0.1 and 10.
  const float girth = std::isfinite(limpGirth) ? std::clamp(limpGirth, 0.1f, 10.0f) : 1.0f;
  limp_ = LimpBody::Make(rig_, transform().worldPose(), sceneObject(), velocity, push, girth);
}

}  // namespace engine
