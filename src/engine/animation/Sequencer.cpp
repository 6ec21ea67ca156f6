/*
 * Plays activation, transform and animator tracks along one clock. A step first collects the keys
 * it crosses, lap by lap in time order, then applies them one at a time with the clock and the
 * moved transforms set to each key's moment. Applying a key can run game code that destroys,
 * disables or restarts the sequence, so the code checks after each one and gives up the rest of
 * the step if that happened. A count of restarts tells a restarted sequence from one that merely
 * played on.
 */
#include "engine/animation/Sequencer.hpp"

#include <algorithm>

#include "engine/animation/AnimationSystem.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Sequencer::Describe(TypeBuilder<Sequencer, Behaviour>& t) {
  t.Field("duration", &Sequencer::duration);
  t.Field("wrap", &Sequencer::wrap);
  t.Field("activationTracks", &Sequencer::activationTracks);
  t.Field("transformTracks", &Sequencer::transformTracks);
  t.Field("animatorTracks", &Sequencer::animatorTracks);
}

void Sequencer::OnCreate() {
  // Sequences only advance when the world has the subsystem that moves them.
  sceneObject().world().Get<AnimationSystem>();
}

void Sequencer::OnEnable() {
  Restart();
}

// A positive duration wins even when keys lie beyond it; otherwise the latest key of any track
// sets the length, and a sequence without keys has length 0.
float Sequencer::length() const {
  if (duration > 0.0f) return duration;
  float last = 0.0f;
  for (const ActivationTrack& track : activationTracks) {
    for (const ActivationKey& key : track.keys)
      last = std::max(last, key.time);
  }
  for (const TransformTrack& track : transformTracks) {
    for (const PoseKey& key : track.keys)
      last = std::max(last, key.time);
  }
  for (const AnimatorTrack& track : animatorTracks) {
    for (const AnimatorKey& key : track.keys)
      last = std::max(last, key.time);
  }
  return last;
}

void Sequencer::SortByTime() {
  auto earlier = [](const ActivationKey& a, const ActivationKey& b) { return a.time < b.time; };
  for (ActivationTrack& track : activationTracks) {
    // Runs on every step, so keys already in order skip the sort. Stability keeps the listed order
    // of keys at the same time.
    if (!std::is_sorted(track.keys.begin(), track.keys.end(), earlier))
      std::stable_sort(track.keys.begin(), track.keys.end(), earlier);
  }
  for (TransformTrack& track : transformTracks)
    PoseKey::SortByTime(track.keys);
  auto sooner = [](const AnimatorKey& a, const AnimatorKey& b) { return a.time < b.time; };
  for (AnimatorTrack& track : animatorTracks) {
    if (!std::is_sorted(track.keys.begin(), track.keys.end(), sooner))
      std::stable_sort(track.keys.begin(), track.keys.end(), sooner);
  }
}

void Sequencer::Restart() {
  SortByTime();
  clock_.Jump(0.0);
  playing_ = true;
  // Raised before the tracks are reset, because that call takes the new count as its reference,
  // while a step already under way sees the change and stops.
  ++restarts_;
  PutTracksBeforeFirstKey();
}

void Sequencer::PutTracksBeforeFirstKey() {
  const uint64_t restarts = restarts_;
  for (size_t i = 0; i < activationTracks.size(); ++i) {
    const ActivationTrack& track = activationTracks[i];
    SceneObject* target = track.target.Get();
    if (target == nullptr || track.keys.empty()) continue;
    // Switching an object off or on runs its callbacks, which may end or restart this sequence.
    const bool alive = StillAliveAfter(*this, [&] { target->SetActive(!track.keys.front().active); });
    if (!alive || restarts_ != restarts || !isActiveAndEnabled()) return;
  }
  for (const AnimatorTrack& track : animatorTracks) {
    if (Animator* target = track.target.Get(); target != nullptr && !track.keys.empty())
      target->Play("", 0.0f);
  }
}

void Sequencer::WritePoses(double time) {
  for (const TransformTrack& track : transformTracks) {
    if (Transform* target = track.target.Get()) PoseKey::Apply(track.keys, time, *target);
  }
}

void Sequencer::Collect(const ClipClock::Span& span, std::vector<Crossing>& crossed) const {
  // Stays outside the sorted range, so the reset comes after the previous lap's keys and before
  // those of the new lap. At length 2, a step from 1.5 to 2.5 yields a key at 1.8, the lap start,
  // then a key at 0.2.
  if (span.startsLap) crossed.push_back({0.0, 0, kLapStart});
  const size_t first = crossed.size();
  for (size_t track = 0; track < activationTracks.size(); ++track) {
    const std::vector<ActivationKey>& keys = activationTracks[track].keys;
    for (size_t key = 0; key < keys.size(); ++key) {
      if (span.Contains(keys[key].time)) crossed.push_back({keys[key].time, track, key});
    }
  }
  for (size_t track = 0; track < animatorTracks.size(); ++track) {
    const std::vector<AnimatorKey>& keys = animatorTracks[track].keys;
    for (size_t key = 0; key < keys.size(); ++key) {
      if (span.Contains(keys[key].time))
        crossed.push_back({keys[key].time, activationTracks.size() + track, key});
    }
  }
  // Listed track by track; a stable sort keeps that order for keys at the same moment.
  std::stable_sort(crossed.begin() + static_cast<std::ptrdiff_t>(first), crossed.end(),
                   [](const Crossing& a, const Crossing& b) { return a.moment < b.moment; });
}

void Sequencer::Advance(float gameSeconds) {
  if (!playing_) return;
  SortByTime();
  const double sequenceLength = length();
  const bool looping = wrap == SequencerWrap::Loop && sequenceLength > 0.0;
  std::vector<Crossing> crossed;
  clock_.Advance(gameSeconds, sequenceLength, looping,
                 [&](const ClipClock::Span& span) { Collect(span, crossed); });
  // Saved now because Apply moves the clock back to each key's moment.
  const double end = clock_.time();
  const uint64_t restarts = restarts_;
  for (const Crossing& crossing : crossed) {
    // Nothing may be touched after a failure: the sequence may be gone, or its clock may already
    // belong to a new run.
    if (!Apply(crossing, restarts)) return;
  }
  clock_.Settle(end);
  WritePoses(end);
  // Other wraps stay playing at the end, with the poses written each step; the keys there have
  // passed and do not fire again.
  if (!looping && end >= sequenceLength && wrap == SequencerWrap::Stop) playing_ = false;
}

bool Sequencer::Apply(const Crossing& crossing, uint64_t restarts) {
  // The game's calls see the sequence, and the transforms it moves, at the key's moment.
  clock_.Settle(crossing.moment);
  WritePoses(crossing.moment);
  const bool alive = StillAliveAfter(*this, [&] {
    if (crossing.key == kLapStart) {
      PutTracksBeforeFirstKey();
    } else if (crossing.track < activationTracks.size()) {
      const ActivationTrack& track = activationTracks[crossing.track];
      SceneObject* target = track.target.Get();
      // Indices are checked again because callbacks of earlier keys in this step may have changed
      // the tracks.
      if (target != nullptr && crossing.key < track.keys.size())
        target->SetActive(track.keys[crossing.key].active);
    } else if (crossing.track - activationTracks.size() < animatorTracks.size()) {
      const AnimatorTrack& track = animatorTracks[crossing.track - activationTracks.size()];
      Animator* target = track.target.Get();
      if (target != nullptr && crossing.key < track.keys.size()) {
        const AnimatorKey& key = track.keys[crossing.key];
        // A key that names a state cross-fades to it, even if it also has a clip.
        if (key.state.empty()) {
          target->Play(key.clip, key.fade);
        } else {
          target->CrossFade(key.state, key.fade);
        }
      }
    }
  });
  // The order matters: the members may only be read once the sequence is known to be alive.
  return alive && restarts_ == restarts && isActiveAndEnabled();
}

}  // namespace engine
