/*
 * Plays a clip by turning each step of game time into a list of the events it passes, firing them
 * in turn and then writing the pose at the step's end. The list is complete before the first call
 * is made, because a call may change the clip. Fire then compares moves_ with its value at the
 * start of the firing to see whether a call moved the clip.
 */
#include "engine/animation/Animation.hpp"

#include <algorithm>

#include "engine/animation/AnimationSystem.hpp"
#include "engine/reflect/TypeBuilder.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Animation::Describe(TypeBuilder<Animation, Behaviour>& t) {
  t.Field("keys", &Animation::keys);
  t.Field("loop", &Animation::loop);
  t.Field("speed", &Animation::speed);
  t.Field("events", &Animation::events);
  t.Field("playOnEnable", &Animation::playOnEnable);
  t.Field("restartOnEnable", &Animation::restartOnEnable);
  t.Operation("Play", &Animation::Play);
  t.Operation("Stop", &Animation::Stop);
  t.Operation("Resume", &Animation::Resume);
}

void Animation::OnCreate() {
  // Clips only advance when the world has the subsystem that moves them.
  sceneObject().world().Get<AnimationSystem>();
}

void Animation::OnEnable() {
  if (wasLive_ && !restartOnEnable) return;
  wasLive_ = true;
  if (playOnEnable) {
    Play();
  } else {
    playing_ = false;
    clock_.Jump(0.0);
    // Counted as a move, so a call that disables and re-enables the clip ends the step under way.
    ++moves_;
  }
}

float Animation::length() const {
  float last = 0.0f;
  for (const PoseKey& key : keys)
    last = std::max(last, key.time);
  // Events stretch the clip: with a last key at 2 and an event at 3 the length is 3, and the last
  // pose holds for the final second.
  for (const AnimationEvent& event : events)
    last = std::max(last, event.time);
  return last;
}

void Animation::SetTime(float time) {
  SortByTime();
  const double held = std::clamp(static_cast<double>(time), 0.0, static_cast<double>(length()));
  clock_.Jump(held);
  ++moves_;
  WritePose(held);
}

void Animation::Play() {
  SetTime(0.0f);
  playing_ = true;
}

void Animation::Stop() {
  playing_ = false;
  ++moves_;
}

void Animation::Resume() {
  // Not counted in moves_, so an event's call to Resume lets the rest of the step go on.
  playing_ = true;
}

void Animation::SortByTime() {
  PoseKey::SortByTime(keys);
  auto earlier = [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; };
  if (!std::is_sorted(events.begin(), events.end(), earlier))
    std::stable_sort(events.begin(), events.end(), earlier);
}

void Animation::WritePose(double time) {
  PoseKey::Apply(keys, time, transform());
}

void Animation::Advance(float gameSeconds) {
  if (!playing_) return;
  SortByTime();
  const double clipLength = length();
  std::vector<Crossing> crossed;
  // A looping 2 s clip at 1.75 that moves on by 0.5 covers 1.75 to 2, then 0 to 0.25, so an event
  // at 1.9 is listed before one at 0.1.
  clock_.Advance(static_cast<double>(gameSeconds) * std::max(0.0f, speed), clipLength, loop,
                 [&](const ClipClock::Span& span) {
                   for (size_t i = 0; i < events.size(); ++i) {
                     if (span.Contains(events[i].time)) crossed.push_back({events[i].time, i});
                   }
                 });
  // Kept here because Fire sets the clock to each event's moment.
  const double end = clock_.time();
  const uint64_t moves = moves_;
  for (const Crossing& crossing : crossed) {
    if (!Fire(crossing, moves)) return;
  }
  clock_.Settle(end);
  WritePose(end);
  if (!loop && end >= clipLength) playing_ = false;
}

bool Animation::Fire(const Crossing& crossing, uint64_t moves) {
  // The calls see the object where the clip is at the event's moment, and a call that disables the
  // clip leaves it there.
  clock_.Settle(crossing.moment);
  WritePose(crossing.moment);
  const bool alive = StillAliveAfter(*this, [&] {
    // An earlier call may have shortened the list, so the index is checked again.
    if (crossing.event < events.size()) events[crossing.event].calls.Invoke();
  });
  // alive is tested first: the members must not be read once the clip is gone.
  return alive && moves_ == moves && isActiveAndEnabled();
}

}  // namespace engine
