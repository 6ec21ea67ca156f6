#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/animation/ClipClock.hpp"
#include "engine/animation/SequencerTracks.hpp"
#include "engine/reflect/FieldCodec.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// What a sequence does when it reaches its end.
enum class SequencerWrap {
  Hold = 0,  // stays at the end, holding every transform track at its last pose
  Loop = 1,  // starts over from 0
  Stop = 2,  // stops and leaves its targets alone
};

template <>
struct EnumNames<SequencerWrap> {
  static constexpr std::array<EnumName, 3> values{{{0, "Hold"}, {1, "Loop"}, {2, "Stop"}}};
};

// A cutscene sequence: plays while it is live (enabled, on an active object), in game time in frame
// step 7, and starts over from 0 every time it becomes live.
//
// Activation tracks switch objects on and off as the sequence passes their keys (keys at 0 with the
// first step). At every start (and every lap of a loop) each track first puts its target in the
// state before its first key, the opposite of that key: a track that switches a trigger on at 2 s
// holds it off until then, so the trigger fires again on every play. Keys passed in one step apply
// in time order, tracks in their listed order for equal times; a trigger's calls may deactivate or
// destroy the sequence, and the step then ends there.
//
// Transform tracks write their target's local position and rotation every step, as PoseKey::Sample
// says. Animator tracks play clips and states on characters as their keys are passed (after the
// activation keys of the same moment); at every start each gives its character's first layer back
// to its states.
class Sequencer : public Behaviour {
 public:
  // Seconds; 0 or less takes the time of the last key of any track.
  float duration = 0.0f;
  SequencerWrap wrap = SequencerWrap::Hold;
  std::vector<ActivationTrack> activationTracks;
  std::vector<TransformTrack> transformTracks;
  std::vector<AnimatorTrack> animatorTracks;

  // Seconds since the sequence started (within the lap, with Loop).
  float time() const { return static_cast<float>(clock_.time()); }
  float length() const;
  // True while live and not stopped at its end (a held sequence still plays).
  bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

  static void Describe(TypeBuilder<Sequencer, Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  friend class AnimationSystem;

  struct Crossing {
    double moment;
    size_t track;  // an activation track's index, or an animator track's after them
    size_t key;    // kLapStart: the reset that begins a lap
  };
  static constexpr size_t kLapStart = static_cast<size_t>(-1);

  void Restart();
  // Frame step 7.
  void Advance(float gameSeconds);
  void Collect(const ClipClock::Span& span, std::vector<Crossing>& crossed) const;
  // False when the calls of the object switched ended the step.
  bool Apply(const Crossing& crossing, uint64_t restarts);
  void PutTracksBeforeFirstKey();
  void WritePoses(double time);
  void SortByTime();

  ClipClock clock_;
  bool playing_ = false;
  uint64_t restarts_ = 0;
};

}  // namespace engine
