#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/AnimationEvent.hpp"
#include "engine/animation/ClipClock.hpp"
#include "engine/animation/PoseKey.hpp"
#include "engine/scene/Behaviour.hpp"

namespace engine {

// A clip of keyed local poses of its own object, with events: a ship's flight path, a door, a
// bobbing pickup. It advances in game time (it stands still while the time scale is 0) in frame step
// 7, writing the object's local position and rotation, and only while it is live (enabled, on an
// active object). The clip owns the pose it writes: put it on a child to move something relative to
// where it was placed.
//
// Playing:
//   - The first time the component becomes live it plays from 0 when `playOnEnable` is set, and
//     otherwise waits for Play.
//   - Disabling it (or deactivating its object) stops the motion where it is; the object keeps its
//     pose. Becoming live again resumes from there, or, with `restartOnEnable`, starts over from 0
//     (playing only when `playOnEnable` is set), firing the events again.
//   - Without `loop` the clip stops at its end and holds the last pose; with it, it wraps.
//
// Events: each fires once when the clip time passes its time, and with `loop` once every lap; an
// event at 0 fires with the first step of each play and each lap. Several passed in one step fire
// in time order (listed order for equal times), those before a loop's end before those after it.
// While an event's calls run, the object stands at that event's moment. A call may destroy the
// object, disable the clip, or restart or move it (Play, SetTime, Stop): the step's later events
// then do not fire.
class Animation : public Behaviour {
 public:
  // The keyed local poses, in any order (they are sorted by time before use). With none, the clip
  // moves nothing and only runs its events.
  std::vector<PoseKey> keys;
  bool loop = false;
  // Clip seconds per second of game time; 0, or a negative value, holds the clip.
  float speed = 1.0f;
  std::vector<AnimationEvent> events;
  bool playOnEnable = true;
  bool restartOnEnable = false;

  // The clip time in seconds, from 0 to length().
  float time() const { return static_cast<float>(clock_.time()); }
  // Jumps to a time (held within 0 and the length) and puts the object in that pose at once. No
  // event fires for the time jumped over; events from the new time on fire as the clip passes them.
  // Whether it plays is unchanged.
  void SetTime(float time);
  // True while the clip advances: live, and neither stopped nor at the end of a clip without loop.
  bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
  // The time of its last key or last event, whichever is later.
  float length() const;

  // Plays from 0: the object takes the first key's pose at once, and every event fires again.
  void Play();
  // Holds the clip where it is.
  void Stop();
  // Plays on from the current time (after Stop, or after SetTime on a clip that had ended).
  void Resume();

  static void Describe(TypeBuilder<Animation, Behaviour>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  friend class AnimationSystem;

  struct Crossing {
    double moment;
    size_t event;
  };

  // Frame step 7: moves the clip on by the frame's game seconds and fires the events passed.
  void Advance(float gameSeconds);
  // False when a call ended the step: the object or the clip is gone, disabled, or moved.
  bool Fire(const Crossing& crossing, uint64_t moves);
  void SortByTime();
  void WritePose(double time);

  ClipClock clock_;
  bool playing_ = false;
  bool wasLive_ = false;
  uint64_t moves_ = 0;  // counts Play, SetTime and Stop, so that a step sees a call moving the clip
};

}  // namespace engine
